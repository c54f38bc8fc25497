#pragma once

#include "TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>

#include <csignal>

// The built program as a child, in folders of its own (home, data,
// settings), on the offscreen platform and without any display.
class ServiceProcess
{
public:
    explicit ServiceProcess(const QString& name)
        : m_root(ZanTest::sandboxDir() + QStringLiteral("/child-") + name)
    {
        for (const char* dir : {"home", "data", "config", "cache", "runtime"}) {
            QDir().mkpath(m_root + QLatin1Char('/') + QLatin1String(dir));
            QFile::setPermissions(m_root + QLatin1Char('/') + QLatin1String(dir),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), m_root + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_root + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root + QStringLiteral("/runtime"));
        m_process.setProcessEnvironment(env);
        m_process.setProgram(QStringLiteral(VANTREL_PROGRAM));
    }

    ~ServiceProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString dataHome() const { return m_root + QStringLiteral("/data"); }

    void unsetEnv(const QString& name)
    {
        QProcessEnvironment env = m_process.processEnvironment();
        env.remove(name);
        m_process.setProcessEnvironment(env);
    }

    void setEnv(const QString& name, const QString& value)
    {
        QProcessEnvironment env = m_process.processEnvironment();
        env.insert(name, value);
        m_process.setProcessEnvironment(env);
    }

    // The program's settings file (it sets no organisation).
    QString settingsFile() const
    {
        return m_root + QStringLiteral("/config/Unknown Organization/Vantrel.conf");
    }

    void setListeningPort(quint16 port)
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("conn_settings/listening_port"), QString::number(port));
        settings.sync();
    }

    void start(const QStringList& arguments)
    {
        m_process.setArguments(arguments);
        m_process.start();
    }

    // Starts the headless service on `port`; true once it listens.
    bool serve(quint16 port)
    {
        setListeningPort(port);
        start({QStringLiteral("--serve")});
        return waitForLog("listening on port " + QByteArray::number(port));
    }

    // Sends the signal; true when the program then ended with 0.
    bool stopsOn(int signal, int timeoutMs = 30000)
    {
        ::kill(m_process.processId(), signal);
        int code = -1;
        return waitForExit(code, timeoutMs) && code == 0;
    }

    // Sends the signal, then again every `everyMs` until the program has
    // ended; true when it ended with 0. The last one may come a moment
    // after the end, when the child's number is not yet given again.
    bool stopsUnderSignals(int signal, int everyMs, int timeoutMs = 30000)
    {
        const qint64 pid = m_process.processId();
        QElapsedTimer clock;
        clock.start();
        ::kill(pid, signal);
        while (!m_process.waitForFinished(everyMs) && m_process.state() != QProcess::NotRunning) {
            if (clock.hasExpired(timeoutMs))
                return false;
            ::kill(pid, signal);
        }
        int code = -1;
        return waitForExit(code, 0) && code == 0;
    }

    // Everything it wrote to its error output so far.
    QByteArray log()
    {
        m_log += m_process.readAllStandardError();
        return m_log;
    }
    QByteArray output()
    {
        m_out += m_process.readAllStandardOutput();
        return m_out;
    }

    bool waitForLog(const QByteArray& text, int timeoutMs = 30000)
    {
        return ZanTest::waitFor(
            [&] { return log().contains(text) || m_process.state() == QProcess::NotRunning; }, timeoutMs)
            && log().contains(text);
    }

    // False when it did not end in time; then `code` is meaningless.
    bool waitForExit(int& code, int timeoutMs = 30000)
    {
        const bool ended = ZanTest::waitFor([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
        log();
        output();
        code = m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1000;
        return ended;
    }

    QProcess& process() { return m_process; }

    // A port nothing listens on just now.
    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::Any, 0);
        return probe.serverPort();
    }

private:
    QString m_root;
    QProcess m_process;
    QByteArray m_log;
    QByteArray m_out;
};
