/*
 * Draws its own expand and collapse pictures: the style sheet removes the branch images, and
 * drawBranches paints a picture at the spot branchesRect works out.
 */
#include "AutoRecoveryTreeWidget.h"

#include <QPainter>
#include <QStyle>

namespace ZanSystem {

namespace {
constexpr int kIconSize = 84;         // px
constexpr int kBranchOffset = 5;      // px
constexpr int kBranchDrop = 2;        // px
}

AutoRecoveryTreeWidget::AutoRecoveryTreeWidget(QWidget* parent)
    : QTreeWidget(parent)
{
    setIconSize(QSize(kIconSize, kIconSize));
    setStyleSheet(QStringLiteral("QTreeView::branch {image:none;}"));
    setWindowTitle(tr("Auto Save Revert"));
}

void AutoRecoveryTreeWidget::doLayout()
{
    executeDelayedItemsLayout();
}

QRect AutoRecoveryTreeWidget::branchesRect(QTreeWidgetItem* item, const QRect& rect) const
{
    int depth = 0;
    for (QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent())
        ++depth;
    // With an indentation of 20, a top-level item's picture moves 5 px to the right and its
    // child's 25; a null item counts as top level.
    return rect.translated(depth * indentation() + kBranchOffset,
                           style()->pixelMetric(QStyle::PM_FocusFrameVMargin) + kBranchDrop);
}

void AutoRecoveryTreeWidget::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    QTreeWidgetItem* item = itemFromIndex(index);
    // Items without children get no picture, as there is nothing to open.
    if (!item || item->childCount() == 0)
        return;
    const QRect moved = branchesRect(item, rect);
    const QPixmap picture(item->isExpanded() ? QStringLiteral(":/images/actions/collapse.png")
                                             : QStringLiteral(":/images/actions/expand.png"));
    painter->drawPixmap(moved.topLeft(), picture);
}

} // namespace ZanSystem
