#pragma once

#include <QScopedPointer>
#include <QWidget>

namespace ZanSystem {

// Title bar of a dock panel: title, minimise, restore, float and close.
// Whether the panel is minimised is kept under "dock_state/%1/is_min".
class DockTitleWidget : public QWidget
{
    Q_OBJECT
public:
    // `parent` is the dock widget, `content` its content widget (not null).
    DockTitleWidget(QWidget* content, QWidget* parent);
    ~DockTitleWidget() override;

    void saveState() const;
    void restoreState();

public slots:
    void on_buttonMin_clicked();
    void on_buttonMax_clicked();
    void on_buttonFloat_clicked();
    void onTopLevelChanged(bool topLevel);

private:
    struct Form;
    QScopedPointer<Form> m_ui;
};

} // namespace ZanSystem
