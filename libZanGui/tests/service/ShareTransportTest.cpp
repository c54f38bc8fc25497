/*
 * Tests the ZeroMQ transport against a small REP server, and the request thread over the fixture's
 * TCP server. The REP server runs its socket in a thread of its own; the test thread exchanges
 * answers and recorded requests with it under a mutex. Tests that expect silence wait for the
 * short step limit, while ZeroMQ tests that expect data from the start allow ten times as much.
 * Where a request thread is used, the test waits for it before it reads the final reply.
 */
#include "ShareServiceFixture.h"

#include "service/ShareServiceConstants.h"
#include "service/SymRequestThread.h"
#include "service/ZmqContext.h"
#include "service/ZmqException.h"
#include "service/ZmqRequestImpl.h"
#include "service/ZmqSocket.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <zmq.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace ZanSystem::ShareService;

namespace {

// A ZeroMQ REP peer on 127.0.0.1 that records each request's parts and
// answers with the scripted parts, or stays silent when the script is empty.
class ZmqTestServer
{
public:
    ZmqTestServer()
        : m_context(zmq_ctx_new())
        , m_socket(zmq_socket(m_context, ZMQ_REP))
    {
        // The asterisk lets the system choose a free port, so servers of several tests cannot
        // collide. The port is read back from the bound endpoint, as the text behind its last
        // colon.
        zmq_bind(m_socket, "tcp://127.0.0.1:*");
        char endpoint[256];
        size_t size = sizeof endpoint;
        zmq_getsockopt(m_socket, ZMQ_LAST_ENDPOINT, endpoint, &size);
        const QByteArray text(endpoint);
        m_port = text.mid(text.lastIndexOf(':') + 1);
        // Started last, when the socket is bound and the mutex and flags that run() uses are
        // constructed.
        m_thread = std::thread([this] { run(); });
    }
    ~ZmqTestServer()
    {
        // The order matters: the thread must have ended before its socket is closed, and
        // zmq_ctx_term would block while a socket is still open.
        m_stop = true;
        m_thread.join();
        zmq_close(m_socket);
        zmq_ctx_term(m_context);
    }
    QByteArray port() const { return m_port; }
    // The answer stays in force for all later requests until it is replaced.
    void answer(const QList<QByteArray>& parts)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answer = parts;
    }
    // The next request is answered only when released, with these parts.
    void holdNext()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = true;
        // Without this an earlier release would still count, and the held request would be
        // answered at once.
        m_released = false;
    }
    // May be called before or after the held request arrives, since run() tests the flag until it
    // is set.
    void release(const QList<QByteArray>& parts)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_releasedAnswer = parts;
        m_released = true;
    }
    // Returns a copy made under the lock, so the caller can read it while the server goes on
    // recording.
    QList<QList<QByteArray>> requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    void run()
    {
        while (!m_stop) {
            // The wait is limited to 10 ms so that the loop sees m_stop soon.
            zmq_pollitem_t item{m_socket, 0, ZMQ_POLLIN, 0};
            if (zmq_poll(&item, 1, 10) <= 0)
                continue;
            QList<QByteArray> parts;
            int more = 1;
            while (more) {
                zmq_msg_t msg;
                zmq_msg_init(&msg);
                zmq_msg_recv(&msg, m_socket, 0);
                // Copies the bytes, because closing the message below frees them. An empty part is
                // recorded as an empty entry.
                parts.append(QByteArray(static_cast<const char*>(zmq_msg_data(&msg)), int(zmq_msg_size(&msg))));
                more = zmq_msg_more(&msg);
                zmq_msg_close(&msg);
            }
            QList<QByteArray> answer;
            bool held = false;
            {
                // Everything the answer needs is taken in one locked step, and the request is
                // recorded before any hold. A hold covers one request, so its flag is cleared
                // here.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.append(parts);
                answer = m_answer;
                held = m_hold;
                m_hold = false;
            }
            while (held && !m_stop) {
                // Sleeps before taking the lock, so release() can get in between two checks.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_released) {
                    answer = m_releasedAnswer;
                    break;
                }
            }
            // All parts but the last carry ZMQ_SNDMORE, which makes them one reply. A REP socket
            // must answer before it can receive again, so after an empty answer it takes no
            // further request.
            for (int i = 0; i < answer.size(); ++i)
                zmq_send(m_socket, answer.at(i).constData(), size_t(answer.at(i).size()),
                         i + 1 < answer.size() ? ZMQ_SNDMORE : 0);
        }
    }

    void* m_context;
    void* m_socket;
    QByteArray m_port;
    // Atomic because the destructor sets it while run() reads it outside the mutex.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    // Guards the answers, the recorded requests and the hold flags. Mutable so that the const
    // requests() can lock it.
    mutable std::mutex m_mutex;
    QList<QByteArray> m_answer;
    QList<QList<QByteArray>> m_requests;
    bool m_hold = false;
    bool m_released = false;
    QList<QByteArray> m_releasedAnswer;
};

} // namespace

TEST(ShareZmqTransport, MultiPartRequestAndReplyPartsEachFollowedByComma)
{
    ZmqTestServer server;
    server.answer({"A", "BB"});
    ZanSystem::SymRequest request(ZanSystem::SymRequest::Zmq);
    auto* impl = static_cast<ZanSystem::ZmqRequestImpl*>(request.impl());
    impl->setTimeout(kTestStepLimit * 10);
    EXPECT_EQ(request.connectTo("127.0.0.1", server.port().constData()), QByteArray());
    EXPECT_EQ(QByteArray(impl->host()), QByteArray("127.0.0.1"));
    EXPECT_TRUE(request.isConnected());

    EXPECT_EQ(request.sendRequest({"one", QByteArray(), "three"}), QByteArray("A,BB,"));
    const QList<QList<QByteArray>> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    // The empty middle part must arrive as a part of its own, neither dropped nor merged.
    EXPECT_EQ(requests.at(0), (QList<QByteArray>{"one", QByteArray(), "three"}));
    EXPECT_EQ(request.disconnectTo(), QByteArray());
}

TEST(ShareZmqTransport, SilenceIsAnErrorTextAndTheNextRequestIsAnswered)
{
    ZmqTestServer server;
    server.holdNext();
    ZanSystem::SymRequest request(ZanSystem::SymRequest::Zmq);
    static_cast<ZanSystem::ZmqRequestImpl*>(request.impl())->setTimeout(kTestStepLimit);
    request.connectTo("127.0.0.1", server.port().constData());
    const QByteArray reply = request.sendRequest({"hello"});
    EXPECT_TRUE(reply.startsWith(kErrorMarker)) << reply.constData();
    // The sizeof counts the terminating zero, hence the minus one: some text must follow the
    // marker.
    EXPECT_GT(reply.size(), int(sizeof kErrorMarker) - 1);
    // The answer to the abandoned request comes late; it is not the next one's.
    server.release({"late"});
    // Does not touch the held request, whose answer is the released one; run() picks this up when
    // it reads the next request.
    server.answer({"B"});
    EXPECT_EQ(request.sendRequest({"again"}), QByteArray("B,"));
    const QList<QList<QByteArray>> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(1), QList<QByteArray>{"again"});
}

TEST(ShareZmqTransport, AReplyBeyondTheCapIsAnError)
{
    // Two parts that pass the cap only together, and one part alone over it.
    const QByteArray half(int(kMaxReplySize / 2) + 1, 'x');
    // Half the cap plus one, taken twice, is one or two bytes over it, depending on whether the
    // cap is odd or even.
    const QList<QList<QByteArray>> answers{{half, half}, {half + half}};
    for (const QList<QByteArray>& answer : answers) {
        ZmqTestServer server;
        server.answer(answer);
        ZanSystem::SymRequest request(ZanSystem::SymRequest::Zmq);
        static_cast<ZanSystem::ZmqRequestImpl*>(request.impl())->setTimeout(kTestStepLimit * 10);
        request.connectTo("127.0.0.1", server.port().constData());
        const QByteArray reply = request.sendRequest({"hello"});
        EXPECT_TRUE(reply.startsWith(kErrorMarker)) << reply.size();
        // The error must replace the data received so far, not be added to it.
        EXPECT_LT(reply.size(), 1024);
    }
}

TEST(ShareZmqTransport, SocketBasicsAndVersion)
{
    ZanSystem::ZmqSocket socket(ZMQ_REQ, nullptr);
    EXPECT_EQ(socket.linger(), 0);
    int timeout = 0;
    size_t size = sizeof timeout;
    socket.getOpt(ZMQ_RCVTIMEO, &timeout, &size);
    EXPECT_EQ(timeout, kZmqTimeout);
    socket.setIdentity("client-7");
    EXPECT_EQ(socket.identity(), QByteArray("client-7"));
    // The text names no transport, so ZeroMQ refuses it. The socket class throws here, while
    // SymRequest reports failure as a text.
    EXPECT_THROW(socket.connectTo("nonsense"), ZanSystem::ZmqException);
    int major = 0, minor = 0, patch = 0;
    zmq_version(&major, &minor, &patch);
    EXPECT_EQ(ZanSystem::ZmqContext::version(), QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch));

    ZanSystem::SymRequest request(ZanSystem::SymRequest::Zmq);
    EXPECT_EQ(request.disconnectTo(), QByteArray()); // before any connect
}

TEST_F(ShareServiceTest, RequestThreadStoresTheReplyBeforeTheDialogCloses)
{
    ASSERT_EQ(connectService(), QByteArray());
    QProgressDialog dialog;
    QByteArray reply;
    QByteArray replyAtClose;
    bool closed = false;
    QObject::connect(&dialog, &QDialog::finished, [&](int result) {
        EXPECT_EQ(result, 0);
        // Copies the reply at the moment of closing. If the thread closed the dialog before
        // storing the reply, this copy would be empty although the reply arrived later.
        replyAtClose = reply;
        closed = true;
    });
    dialog.show();
    ZanSystem::SymRequestThread thread(service->request(), &dialog);
    // The thread gets a request that is already framed, and writes through the pointer, so `reply`
    // must outlive the request.
    thread.sendRequest({ZanSystem::AddHeadLen("ping")}, &reply);
    ASSERT_TRUE(ZanTest::waitFor([&] { return closed; }));
    thread.wait();
    EXPECT_EQ(replyAtClose, QByteArray("zan:///?{ok: true, }"));
    EXPECT_EQ(server->plainTexts().last(), QByteArray("ping"));
}

TEST_F(ShareServiceTest, ADialogClosedWhileItsRequestRunsIsLeftAlone)
{
    ASSERT_EQ(connectService(), QByteArray());
    // The request waits for its step limit: the dialog goes first.
    server->script({ShareTestServer::silence()});
    QByteArray reply;
    auto* dialog = new QProgressDialog;
    dialog->show();
    ZanSystem::SymRequestThread thread(service->request(), dialog);
    thread.sendRequest({ZanSystem::AddHeadLen("one")}, &reply);
    delete dialog;
    thread.wait();
    // Delivers what the thread may have queued for the dialog, so that a call on the deleted
    // object would happen inside this test.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(reply.startsWith(kErrorMarker)) << reply.constData();
}

TEST_F(ShareServiceTest, ARequestThreadTakesTheNextRequestOnlyAfterTheRunningOne)
{
    ASSERT_EQ(connectService(), QByteArray());
    // The first request waits for its step limit, so the second comes while it runs.
    server->script({ShareTestServer::silence()});
    QByteArray first;
    QByteArray second;
    ZanSystem::SymRequestThread thread(service->request(), nullptr);
    thread.sendRequest({ZanSystem::AddHeadLen("one")}, &first);
    thread.sendRequest({ZanSystem::AddHeadLen("two")}, &second);
    thread.wait();
    EXPECT_TRUE(first.startsWith(kErrorMarker)) << first.constData();
    // value() gives an empty text when nothing was recorded, where last() would need a non-empty
    // list. The second request must not appear behind the first.
    EXPECT_EQ(server->plainTexts().value(server->plainTexts().size() - 1), QByteArray("one"));
}
