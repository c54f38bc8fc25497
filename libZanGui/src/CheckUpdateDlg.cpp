#include "CheckUpdateDlg.h"

#include "ZanAutoUpdate.h"
#include "ui_CheckUpdate.h"

#include <QSettings>
#include <QTimerEvent>

namespace ZanSystem {

namespace {
constexpr int kPollInterval = 10;    // ms
constexpr int kGiveUpAfter = 5000;   // ms
const char kDone[] = "done";
}

CheckUpdateDlg::CheckUpdateDlg(QWidget* parent)
    : ZanDialog(parent)
    , m_ui(new Ui::CheckUpdate)
{
    m_ui->setupUi(this);
    m_ui->label->setText(m_ui->label->text().arg(QCoreApplication::applicationName(),
                                                 QCoreApplication::applicationVersion()));
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_pollTimer = startTimer(kPollInterval);
    // Precise: a coarse timer may end the wait up to 5 % early.
    m_giveUpTimer = startTimer(kGiveUpAfter, Qt::PreciseTimer);
}

CheckUpdateDlg::~CheckUpdateDlg()
{
    delete m_ui;
}

void CheckUpdateDlg::timerEvent(QTimerEvent* event)
{
    // Once ended, each further tick ends the dialog again: an end that comes
    // while the dialog is still being shown, before exec() runs its loop,
    // would otherwise leave exec() waiting.
    if (m_ended) {
        QDialog::accept();
        return;
    }
    QSettings report(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                     ZanAutoUpdate::reportApplication());
    const QString key = ZanAutoUpdate::reportKey();
    if (event->timerId() == m_pollTimer) {
        if (report.value(key).toString() == QLatin1String(kDone)) {
            report.remove(key);
            m_ended = true;
            QDialog::accept(); // no input to check
        }
    } else if (event->timerId() == m_giveUpTimer) {
        accept();
        m_ended = result() == QDialog::Accepted;
    }
}

} // namespace ZanSystem
