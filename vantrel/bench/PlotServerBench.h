#pragma once

// The load both service benchmarks put on the plot-job service: 200
// workstations at once, each opening a session, asking for the devices and
// handing in one job, against a server on a thread with an event loop. Each
// workstation connects from an address of its own in 127.0.0.0/8, as real
// ones do: the service takes only a few connections from one address.

#include "Server/PlotServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace PlotServerBench {

const QByteArray kTerminator = "3l-y76-63-q82a8rq3y-a20792";
constexpr int kClients = 200;
constexpr int kAnswerWaitMs = 30000; // ms

inline QByteArray exchange(QTcpSocket& socket, const QByteArray& request)
{
    socket.write(request + kTerminator);
    socket.flush();
    QByteArray answer;
    while (!answer.endsWith(kTerminator)) {
        if (!socket.waitForReadyRead(kAnswerWaitMs))
            return QByteArray();
        answer += socket.readAll();
    }
    answer.chop(kTerminator.size());
    return answer;
}

// The server on a thread of its own with an event loop. It is built there
// and, before that thread ends, shut down there and handed back to the main
// thread, which destroys it at exit: a listening socket closed from a
// thread that does not own it leaves its notifier behind.
class ServerThread
{
public:
    // `setUp` runs on the server's thread before it listens.
    explicit ServerThread(const std::function<void()>& setUp)
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_context,
            [this, setUp] {
                if (setUp)
                    setUp();
                ZanSystem::Vantrel::PlotServer* server = ZanSystem::Vantrel::PlotServer::instance();
                ZanSystem::Vantrel::PlotServer::ConnSettings settings = server->connSettings();
                settings.listeningPort = 0;
                settings.clientPassword.clear();
                server->saveConnSettings(settings);
                if (server->startListening())
                    m_port = server->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }

    ~ServerThread()
    {
        QThread* main = QCoreApplication::instance()->thread();
        QMetaObject::invokeMethod(
            &m_context,
            [main] {
                ZanSystem::Vantrel::PlotServer* server = ZanSystem::Vantrel::PlotServer::instance();
                server->shutDown(kAnswerWaitMs);
                server->moveToThread(main);
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    quint16 port() const { return m_port; }

private:
    QThread m_thread;
    QObject m_context;
    quint16 m_port = 0;
};

// The benchmark's one server, stopped as the application object goes, while
// its event loops can still run.
inline ServerThread*& runningServer()
{
    static ServerThread* server = nullptr;
    return server;
}

inline ServerThread* startServer(const std::function<void()>& setUp)
{
    ServerThread*& server = runningServer();
    if (!server) {
        server = new ServerThread(setUp);
        qAddPostRoutine([] {
            delete runningServer();
            runningServer() = nullptr;
        });
    }
    return server;
}

struct Round
{
    std::vector<double> latencies; // ms of each job's answer, -1 when none came
    int ok = 0;
    double seconds = 0;
    QByteArray refusal; // one answer that was not OK, for the report
};

// One round: every workstation's session at once; the job's answer is timed.
inline Round runRound(quint16 port, const QByteArray& job)
{
    const QByteArray open = "INIT_SESSION:<initSession><username>bench</username><passwordHash/>"
                            "<appName>bench</appName><appVersion>1</appVersion></initSession>";
    const QByteArray add = "ADD_PLOT_JOB:" + job;
    Round round;
    round.latencies.assign(kClients, -1.0);
    std::atomic<int> ok{0};
    std::mutex refusalMutex;
    QElapsedTimer wall;
    wall.start();
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back([&, i] {
            QTcpSocket socket;
            socket.bind(QHostAddress(quint32((127u << 24) | quint32(2 + i))));
            socket.connectToHost(QHostAddress::LocalHost, port);
            if (!socket.waitForConnected(kAnswerWaitMs))
                return;
            if (!exchange(socket, open).contains("<result>OK</result>"))
                return;
            exchange(socket, "QUERY_DEVICE_LIST");
            QElapsedTimer timer;
            timer.start();
            const QByteArray answer = exchange(socket, add);
            round.latencies[i] = timer.nsecsElapsed() / 1e6;
            if (answer.contains("<result>OK</result>")) {
                ++ok;
                return;
            }
            std::lock_guard<std::mutex> lock(refusalMutex);
            round.refusal = answer;
        });
    }
    for (std::thread& client : clients)
        client.join();
    round.seconds = wall.nsecsElapsed() / 1e9;
    round.ok = ok;
    return round;
}

// Rounds of `job` against the running server; `check` looks at each round
// outside the timing and gives the reason it failed, empty when it did not.
// Reports jobs per second and the answers' median and 99th percentile.
inline void run(benchmark::State& state, ServerThread* running, const QByteArray& job,
                const std::function<std::string(const Round&)>& check)
{
    if (!running || running->port() == 0) {
        state.SkipWithError("no plot engine or no service");
        return;
    }
    std::vector<double> latencies;
    double seconds = 0;
    int jobs = 0;
    for (auto _ : state) {
        const Round round = runRound(running->port(), job);
        seconds += round.seconds;
        jobs += kClients;
        latencies.insert(latencies.end(), round.latencies.begin(), round.latencies.end());
        state.PauseTiming();
        std::string failure = round.ok == kClients ? check(round)
                                                   : "a job was not answered OK: " + round.refusal.toStdString();
        state.ResumeTiming();
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        state.counters["p50_ms"] = latencies[latencies.size() / 2];
        state.counters["p99_ms"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    }
    state.counters["jobs_per_s"] = seconds > 0 ? jobs / seconds : 0;
    state.SetBytesProcessed(int64_t(jobs) * job.size());
}

} // namespace PlotServerBench
