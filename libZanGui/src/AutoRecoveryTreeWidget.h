#pragma once

#include <QTreeWidget>

namespace ZanSystem {

// The tree of the recovery panel: expand and collapse pictures of its own
// instead of the style's branch lines.
class AutoRecoveryTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    explicit AutoRecoveryTreeWidget(QWidget* parent = nullptr);

    void doLayout();
    QRect branchesRect(QTreeWidgetItem* item, const QRect& rect) const;

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
};

} // namespace ZanSystem
