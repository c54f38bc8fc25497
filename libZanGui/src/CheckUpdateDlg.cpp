#include "CheckUpdateDlg.h"

#include "ZanAutoUpdate.h"
#include "ui_CheckUpdate.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryFile>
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
    m_reportPath = QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                             ZanAutoUpdate::reportApplication())
                       .fileName();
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
    if (event->timerId() == m_pollTimer) {
        if (reportIsDone()) {
            QSettings report(m_reportPath, QSettings::IniFormat);
            report.remove(ZanAutoUpdate::reportKey());
            m_ended = true;
            QDialog::accept(); // no input to check
        }
    } else if (event->timerId() == m_giveUpTimer) {
        accept();
        m_ended = result() == QDialog::Accepted;
    }
}

bool CheckUpdateDlg::reportIsDone()
{
    // The updater replaces the file while we look. QSettings keeps what it
    // read under the size and time it then finds, and a read that the
    // replacement overtakes would hide the report for good: each version of
    // the file is read once, whole, from a copy of its own.
    QFile file(m_reportPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (bytes == m_reportSeen)
        return false;
    m_reportSeen = bytes;
    QTemporaryFile copy;
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush()) {
        m_reportSeen.clear(); // looked at again on the next tick
        return false;
    }
    const QSettings report(copy.fileName(), QSettings::IniFormat);
    return report.value(ZanAutoUpdate::reportKey()).toString() == QLatin1String(kDone);
}

} // namespace ZanSystem
