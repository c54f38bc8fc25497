#pragma once

#include <QDialog>

namespace Ui {
class CheckUpdate;
}

namespace ZanSystem {

// Waits for the updater's report that its check is done, for five seconds
// at most, or until the user cancels.
class CheckUpdateDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CheckUpdateDlg(QWidget* parent = nullptr);
    ~CheckUpdateDlg() override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    Ui::CheckUpdate* m_ui;
    int m_pollTimer;
    int m_giveUpTimer;
};

} // namespace ZanSystem
