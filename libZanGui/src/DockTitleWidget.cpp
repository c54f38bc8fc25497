/*
 * Collapses a dock panel to its title row by hiding the content widget, and brings it back at the
 * size it had. Two handlers work as a pair: minimising records the dock's size, maximising applies
 * it, and they swap which of the two buttons is hidden. That hidden flag is also the record of the
 * state: saveState() writes it to QSettings, and restoreState() replays the minimise handler when
 * it was set.
 */
#include "DockTitleWidget.h"

#include "ui_DockTitleWidget.h"

#include <QDockWidget>
#include <QSettings>

namespace ZanSystem {

namespace {
const char* const _DOCK_STATE_IS_MIN = "dock_state/%1/is_min";
} // namespace

struct DockTitleWidget::Form : public Ui_DockTitleWidget
{
    QWidget* m_content = nullptr;
    QSize m_savedSize;
    QString m_name;
};

DockTitleWidget::DockTitleWidget(QWidget* content, QWidget* parent) : QWidget(parent), m_ui(new Form)
{
    // setupUi() also connects the on_..._clicked slots by object name, so renaming a button in the
    // form cuts its handler off.
    m_ui->setupUi(this);
    m_ui->m_content = content;
    m_ui->m_savedSize = parent ? parent->size() : QSize();
    // Read once, here: the content needs its object name before this widget is built, and panels
    // whose contents share a name share one stored state.
    m_ui->m_name = content ? content->objectName() : QString();
    m_ui->buttonMax->hide();
    if (parent) {
        m_ui->labelTitle->setText(parent->windowTitle());
        connect(m_ui->buttonClose, &QToolButton::clicked, parent, &QWidget::close);
    }
}

DockTitleWidget::~DockTitleWidget() = default;

void DockTitleWidget::on_buttonMin_clicked()
{
    QDockWidget* dock = qobject_cast<QDockWidget*>(parentWidget());
    if (!dock)
        return;
    m_ui->m_savedSize = dock->size();
    const QRect spacer = m_ui->horizontalSpacer->geometry();
    m_ui->horizontalSpacer->changeSize(spacer.width(), spacer.height(), QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (m_ui->m_content)
        m_ui->m_content->hide();
    m_ui->buttonMin->hide();
    m_ui->buttonMax->show();
}

void DockTitleWidget::on_buttonMax_clicked()
{
    QDockWidget* dock = qobject_cast<QDockWidget*>(parentWidget());
    if (!dock)
        return;
    const QRect spacer = m_ui->horizontalSpacer->geometry();
    m_ui->horizontalSpacer->changeSize(spacer.width(), spacer.height(), QSizePolicy::Expanding,
                                       QSizePolicy::Expanding);
    if (m_ui->m_content)
        m_ui->m_content->show();
    dock->resize(m_ui->m_savedSize);
    dock->hide();
    dock->show();
    m_ui->buttonMin->show();
    m_ui->buttonMax->hide();
}

void DockTitleWidget::on_buttonFloat_clicked()
{
    if (QDockWidget* dock = qobject_cast<QDockWidget*>(parentWidget()))
        dock->setFloating(true);
}

void DockTitleWidget::onTopLevelChanged(bool topLevel)
{
    m_ui->buttonFloat->setVisible(!topLevel);
}

void DockTitleWidget::saveState() const
{
    // isHidden() reports the explicit hide() on the button, so the answer holds even while the
    // dock itself is closed; isVisible() would then be false for both buttons.
    QSettings().setValue(QString::fromLatin1(_DOCK_STATE_IS_MIN).arg(m_ui->m_name), m_ui->buttonMin->isHidden());
}

void DockTitleWidget::restoreState()
{
    const bool minimised = QSettings().value(QString::fromLatin1(_DOCK_STATE_IS_MIN).arg(m_ui->m_name), false).toBool();
    QDockWidget* dock = qobject_cast<QDockWidget*>(parentWidget());
    if (!dock)
        return;
    if (minimised)
        on_buttonMin_clicked();
    m_ui->labelTitle->setText(dock->windowTitle());
}

} // namespace ZanSystem
