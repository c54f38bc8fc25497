#pragma once

#include "support/FrameworkFixture.h"

#include "ZanAutoUpdate.h"

#include <QFile>
#include <QTemporaryDir>

namespace ZanTest {

// Points the updater stand-in (started from the test program's folder) at
// a log of this test and the report file of this process.
class UpdaterTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        m_log = m_dir.filePath(QStringLiteral("updater.log"));
        qputenv("ZAN_FAKE_UPDATER_LOG", m_log.toLocal8Bit());
        qputenv("ZAN_FAKE_UPDATER_INI", reportFile().toLocal8Bit());
        qputenv("ZAN_FAKE_UPDATER_KEY", ZanSystem::ZanAutoUpdate::reportKey().toLocal8Bit());
        qputenv("ZAN_FAKE_UPDATER_LIFE_MS", "1000");
        qunsetenv("ZAN_FAKE_UPDATER_DONE_MS");
        qunsetenv("ZAN_FAKE_UPDATER_DONE_ON");
        qunsetenv("ZAN_FAKE_UPDATER_CANCEL");
    }
    static QString reportFile()
    {
        return QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                         ZanSystem::ZanAutoUpdate::reportApplication())
            .fileName();
    }
    QStringList logLines() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The arguments the stand-in was started with, once it logged them.
    QStringList startedWith(int timeoutMs = 5000)
    {
        QStringList args;
        waitFor([&]() {
            for (const QString& line : logLines())
                if (line.startsWith(QLatin1String("args ")))
                    args = line.mid(5).split(QLatin1Char('|'));
            return !args.isEmpty();
        }, timeoutMs);
        return args;
    }

    QTemporaryDir m_dir;
    QString m_log;
};

} // namespace ZanTest
