// Stand-in for the outside updater, started by the update-check tests:
// logs its arguments, reports "done" after a delay and logs a "cancel".
//   ZAN_FAKE_UPDATER_LOG      file that receives one line per event
//   ZAN_FAKE_UPDATER_INI      report file to write "done" into
//   ZAN_FAKE_UPDATER_KEY      report key ("check_" + program name)
//   ZAN_FAKE_UPDATER_CANCEL   single-instance key to hold for "cancel"
//   ZAN_FAKE_UPDATER_DONE_MS  delay of the report (none when unset)
//   ZAN_FAKE_UPDATER_DONE_ON  file whose appearance starts that delay
//                             (else it starts at once); it ends at its report
//   ZAN_FAKE_UPDATER_LIFE_MS  how long to stay (default 3000)
#include "SingleApplication.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTimer>

namespace {
constexpr int kTriggerLookMs = 10; // ms between looks for the trigger file

void logLine(const QString& line)
{
    QFile log(qEnvironmentVariable("ZAN_FAKE_UPDATER_LOG"));
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write(line.toUtf8() + '\n');
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    logLine(QStringLiteral("args ") + app.arguments().mid(1).join(QLatin1Char('|')));

    ZanSystem::SingleApplication* holder = nullptr;
    if (!qEnvironmentVariableIsEmpty("ZAN_FAKE_UPDATER_CANCEL")) {
        holder = new ZanSystem::SingleApplication(qEnvironmentVariable("ZAN_FAKE_UPDATER_CANCEL"), true, &app);
        QObject::connect(holder, &ZanSystem::SingleApplication::messageReceived, [](const QString& message) {
            logLine(QStringLiteral("message ") + message);
            QCoreApplication::quit();
        });
        logLine(holder->isListening() ? QStringLiteral("listening") : QStringLiteral("not listening"));
    }
    bool ok = false;
    const int doneMs = qEnvironmentVariableIntValue("ZAN_FAKE_UPDATER_DONE_MS", &ok);
    if (ok) {
        const QString trigger = qEnvironmentVariable("ZAN_FAKE_UPDATER_DONE_ON");
        const auto reportLater = [doneMs, triggered = !trigger.isEmpty()]() {
            QTimer::singleShot(doneMs, [triggered]() {
                QSettings report(qEnvironmentVariable("ZAN_FAKE_UPDATER_INI"), QSettings::IniFormat);
                report.setValue(qEnvironmentVariable("ZAN_FAKE_UPDATER_KEY"), QStringLiteral("done"));
                report.sync();
                logLine(QStringLiteral("done"));
                if (triggered)
                    QCoreApplication::quit();
            });
        };
        if (trigger.isEmpty()) {
            reportLater();
        } else {
            auto* look = new QTimer(&app);
            QObject::connect(look, &QTimer::timeout, [look, trigger, reportLater]() {
                if (!QFile::exists(trigger))
                    return;
                look->stop();
                reportLater();
            });
            look->start(kTriggerLookMs);
        }
    }
    const int lifeMs = qEnvironmentVariableIntValue("ZAN_FAKE_UPDATER_LIFE_MS", &ok);
    QTimer::singleShot(ok ? lifeMs : 3000, &app, &QCoreApplication::quit);
    return app.exec();
}
