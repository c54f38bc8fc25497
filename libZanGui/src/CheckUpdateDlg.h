#pragma once

#include "ZanDialog.h"

namespace Ui {
class CheckUpdate;
}

namespace ZanSystem {

// Waits for the updater's report that its check is done, for five seconds
// at most, or until the user cancels. Run it modally (exec()).
class CheckUpdateDlg : public ZanDialog
{
    Q_OBJECT
public:
    explicit CheckUpdateDlg(QWidget* parent = nullptr);
    ~CheckUpdateDlg() override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // True when a version of the report file not seen before says "done".
    bool reportIsDone();

    Ui::CheckUpdate* m_ui;
    QString m_reportPath;
    QByteArray m_reportSeen;
    int m_pollTimer;
    int m_giveUpTimer;
    // The report was seen or the wait is over.
    bool m_ended = false;
};

} // namespace ZanSystem
