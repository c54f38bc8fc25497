// A plot engine for the tests of the program: devices and answers set by
// the test, jobs whose status changes on a worker thread of its own.
#include "FakeEngineControl.h"

#include "AbstractPlotJob.h"
#include "Vantrel2.h"
#include "VantrelFactory2.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <QRegularExpression>

#include <atomic>
#include <functional>
#include <stdexcept>

namespace {

using namespace ZanSystem;

// Stands in for the plot engine: it records what it is asked to plot and hands back jobs that
// never touch a device. The addPlotJob variants all end in add(), which notes the call under
// m_mutex and then refuses, throws or makes a job. A job that is not held is run through its
// statuses by a functor queued to m_context, whose thread is m_worker; held ones wait in m_held
// for finishHeldJobs(). The program reaches the engine through the factory and a test through
// fakeEngineControl(), and both get the one object from engine(), so settings made by the test
// govern the program's next jobs.
std::atomic<int> s_nextJobRID{1};

class FakePlotJob : public AbstractPlotJob
{
public:
    // Takes its id by an atomic post-increment, so the first job gets 1, the next 2, and no two
    // threads share one. The engine passes onPriority in, so the job needs no knowledge of the
    // engine's type.
    FakePlotJob(const QString& xml, const PlotClientInfo& client, std::function<void(int)> onPriority)
        : m_onPriority(std::move(onPriority))
        , m_client(client)
        , m_rawSize(xml.size())
        , m_serverJobRID(s_nextJobRID++)
        , m_submitted(QDateTime::currentDateTime())
    {
        // The job name as the engine reads it: jobHeader's "name".
        // A QString is valid UTF-16 already: checking it would cost a pass over a long job.
        const QRegularExpressionMatch header =
            QRegularExpression(QStringLiteral("<jobHeader[^>]*\\sname=\"([^\"]*)\""))
                .match(xml, 0, QRegularExpression::NormalMatch, QRegularExpression::DontCheckSubjectStringMatchOption);
        // Without a match the default "fake job" stays, while name="" gives an empty name. The
        // pattern wants white space before name, so an attribute such as filename="x" is not taken
        // for it. Entities are kept as written: "A&amp;B" is not decoded.
        if (header.hasMatch())
            m_name = header.captured(1);
    }

    // Worker thread.
    void setStatus(PlotJobStatus status)
    {
        // Stored before the signal goes out, so that a slot asking status() does not find the old
        // one.
        m_status = status;
        emit statusChanged(QString());
    }

    PlotJobStatus status() const override { return m_status; }
    QString errorMessage() const override { return QString(); }
    int clientJobRID() const override { return 0; }
    int serverJobRID() const override { return m_serverJobRID; }
    // Runs in the caller's thread, so this statusChanged does not come from the worker.
    void cancel() override { setStatus(PlotJobCancelled); }
    void pause() override {}
    void continuee() override {}
    // Jumps from 0.0 to 1.0 with no steps between; a cancelled job reports 0.0.
    double progress() const override { return m_status == PlotJobFinished ? 1.0 : 0.0; }
    const PlotDeviceInfo& deviceInfo() const override { return m_device; }
    int priority() const override { return isDone() ? -1 : 1; }
    // Relies on the numeric order of PlotJobStatus: a status above PlotJobProcessing counts as
    // done, which also turns priority() to -1.
    bool isDone() const override { return m_status > PlotJobProcessing; }
    const QString& name() const override { return m_name; }
    int rawDataSize() const override { return m_rawSize; }
    const PlotClientInfo& clientInfo() const override { return m_client; }
    // Passes the delta on to be recorded and applies nothing: the answer is 1 before and after, or
    // -1 for a job that is done. The engine's callback locks m_mutex, so this must not be called
    // with that mutex held.
    int changePriority(int delta) override
    {
        m_onPriority(delta);
        return priority();
    }
    const QDateTime& submitDateTime() const override { return m_submitted; }

private:
    std::function<void(int)> m_onPriority;
    // Atomic because the worker writes it while other threads read it through status(), progress()
    // and isDone().
    std::atomic<PlotJobStatus> m_status{PlotJobWaiting};
    PlotClientInfo m_client;
    PlotDeviceInfo m_device;
    QString m_name = QStringLiteral("fake job");
    int m_rawSize;
    int m_serverJobRID;
    QDateTime m_submitted;
};

// Shared between the caller, m_held and the queued functors, so a job outlives a caller that drops
// it early.
typedef boost::shared_ptr<FakePlotJob> FakePlotJobPtr;

class FakeEngine : public Vantrel2, public ZanTest::FakeEngineControl
{
public:
    FakeEngine()
    {
        m_worker.setObjectName(QStringLiteral("fake engine worker"));
        // Functors invoked on m_context run in the thread it belongs to; without this move they
        // would run in the thread that created the engine.
        m_context.moveToThread(&m_worker);
        m_worker.start();
    }
    // Never destroyed: the engine lives until the process ends.

    void setCapablities(unsigned int mask) override { m_capabilities = mask | 1u; }
    // All bits are set until setCapablities() is called, which forces bit 0 on: a mask of 6 reads
    // back as 7, and 0 as 1.
    unsigned int capablities() const override { return m_capabilities; }

    AbstractPlotJobPtr addPlotJob(const QString& xml, const PlotClientInfo& client, QString& error) override
    {
        return add(xml, client, nullptr, error);
    }
    AbstractPlotJobPtr addPlotJob(const QString& xml, const PlotClientInfo& client,
                                  const QList<PlotDeviceInfo>& allowedDevices, QString& error) override
    {
        // Passed by pointer so that an empty list stays distinct from no list: lastAllowed() then
        // returns true with no devices.
        return add(xml, client, &allowedDevices, error);
    }
    AbstractPlotJobPtr addPlotJobRemote(const QString& xml, const PlotClientInfo& client, QString& error) override
    {
        return add(xml, client, nullptr, error);
    }
    bool previewPlotJob(const QString&, QWidget*, unsigned int, QString& error) override
    {
        error = QStringLiteral("no preview in the fake engine");
        return false;
    }
    SettingsWidget* settingsWidget() override { return nullptr; }
    PlotDeviceWidget* deviceWidget() override { return nullptr; }
    PlotDeviceWidget* deviceWidgetZanshare() override { return nullptr; }
    PlotJobListWidget* jobListWidget() override { return nullptr; }
    QList<PlotDeviceInfo> localDeviceInfos() override
    {
        QMutexLocker locker(&m_mutex);
        return m_devices;
    }
    AbstractPlotJobPtr previewAddedPlotJob() override { return AbstractPlotJobPtr(); }

    void reset() override
    {
        // Must come before the lock, since finishHeldJobs() takes the same non-recursive mutex. It
        // merely queues the finishing, so a job may still change status after reset() has
        // returned. Job numbers and capabilities are not reset.
        finishHeldJobs();
        QMutexLocker locker(&m_mutex);
        m_devices.clear();
        m_refusal.clear();
        m_hold = false;
        m_calls = 0;
        m_lastXml.clear();
        m_xmls.clear();
        m_deltas.clear();
        m_throw = false;
        m_lastClient = PlotClientInfo();
        m_lastAllowed.clear();
        m_lastHadAllowed = false;
    }
    void setDevices(const QList<PlotDeviceInfo>& devices) override
    {
        QMutexLocker locker(&m_mutex);
        m_devices = devices;
    }
    void setRefusal(const QString& error) override
    {
        QMutexLocker locker(&m_mutex);
        m_refusal = error;
    }
    void setHoldJobs(bool hold) override
    {
        QMutexLocker locker(&m_mutex);
        m_hold = hold;
    }
    void finishHeldJobs() override
    {
        QList<FakePlotJobPtr> held;
        {
            QMutexLocker locker(&m_mutex);
            // Swapped out under the lock, so a second call finds the list empty and no job is
            // finished twice by it.
            held.swap(m_held);
        }
        // A held job goes straight to finished, without passing through PlotJobProcessing.
        for (const FakePlotJobPtr& job : held)
            QMetaObject::invokeMethod(&m_context, [job] { job->setStatus(PlotJobFinished); });
    }
    void setThrowOnAdd(bool raise) override
    {
        QMutexLocker locker(&m_mutex);
        m_throw = raise;
    }
    QStringList xmls() const override
    {
        QMutexLocker locker(&m_mutex);
        return m_xmls;
    }
    QList<int> priorityDeltas() const override
    {
        QMutexLocker locker(&m_mutex);
        return m_deltas;
    }
    int addCalls() const override
    {
        QMutexLocker locker(&m_mutex);
        return m_calls;
    }
    QString lastXml() const override
    {
        QMutexLocker locker(&m_mutex);
        return m_lastXml;
    }
    PlotClientInfo lastClient() const override
    {
        QMutexLocker locker(&m_mutex);
        return m_lastClient;
    }
    bool lastAllowed(QList<PlotDeviceInfo>& devices) const override
    {
        QMutexLocker locker(&m_mutex);
        // Written in either case: when the result is false, the caller's list is emptied.
        devices = m_lastAllowed;
        return m_lastHadAllowed;
    }

private:
    AbstractPlotJobPtr add(const QString& xml, const PlotClientInfo& client, const QList<PlotDeviceInfo>* allowed,
                           QString& error)
    {
        QMutexLocker locker(&m_mutex);
        // Counted and recorded before the refusal and the throw, so a test also sees the calls
        // that made no job.
        ++m_calls;
        m_lastXml = xml;
        m_xmls << xml;
        m_lastClient = client;
        m_lastHadAllowed = allowed != nullptr;
        m_lastAllowed = allowed ? *allowed : QList<PlotDeviceInfo>();
        // Checked first, so a refusal wins when a throw is set as well. On success error is left
        // untouched.
        if (!m_refusal.isEmpty()) {
            error = m_refusal;
            return AbstractPlotJobPtr();
        }
        if (m_throw)
            throw std::runtime_error("fake engine failure");
        // The callback locks m_mutex although add() holds it here: the constructor just stores it,
        // and it runs later, from changePriority(). Capturing this is sound because the engine is
        // never destroyed.
        const FakePlotJobPtr job(new FakePlotJob(xml, client, [this](int delta) {
            QMutexLocker locker(&m_mutex);
            m_deltas << delta;
        }));
        if (m_hold) {
            m_held.append(job);
        } else {
            // The worker may go through both steps before add() has returned, so a caller can
            // receive a job that is already finished.
            QMetaObject::invokeMethod(&m_context, [job] {
                job->setStatus(PlotJobProcessing);
                job->setStatus(PlotJobFinished);
            });
        }
        return job;
    }

    // Guards the members from m_devices to m_lastHadAllowed; mutable so that the const getters can
    // lock it too.
    mutable QMutex m_mutex;
    QList<PlotDeviceInfo> m_devices;
    QString m_refusal;
    bool m_hold = false;
    QList<FakePlotJobPtr> m_held;
    int m_calls = 0;
    QString m_lastXml;
    QStringList m_xmls;
    QList<int> m_deltas;
    bool m_throw = false;
    PlotClientInfo m_lastClient;
    QList<PlotDeviceInfo> m_lastAllowed;
    bool m_lastHadAllowed = false;
    std::atomic<unsigned int> m_capabilities{0xFFFFFFFFu};
    QThread m_worker;
    QObject m_context;
};

FakeEngine* engine()
{
    // Deliberately never deleted: destroying a QThread that is still running aborts the program.
    static FakeEngine* const instance = new FakeEngine;
    return instance;
}

class FakeFactory : public VantrelFactory2
{
public:
    Vantrel2* createManager() override { return engine(); }
};

} // namespace

// C linkage keeps the symbol name unmangled, so it can be looked up by name in the library.
extern "C" Q_DECL_EXPORT ZanSystem::VantrelFactory2* plotterplugin()
{
    static FakeFactory* const factory = new FakeFactory;
    return factory;
}

extern "C" Q_DECL_EXPORT ZanTest::FakeEngineControl* fakeEngineControl()
{
    // The same object that createManager() returns, here converted to its other base class.
    return engine();
}
