/*
 * Drives the client's share session against a ShareTestServer and compares the bytes the server
 * recorded with expected ones. The first three tests call framing, key padding and marker search
 * as plain functions; the others use the fixture, where signIn connects, agrees a key and obtains
 * a token. Replies are scripted before the request that takes them. The server's record grows
 * through a test, so a test that looks at a single request notes the frame count first and reads
 * on from there.
 */
#include "ShareServiceFixture.h"

#include "support/OpenSslBlowFish.h"

#include "service/ShareServiceConstants.h"

#include <QtEndian>

using ZanSystem::AbstractService;
using namespace ZanSystem::ShareService;

namespace {

// Fills the text with the letters a to w in turn. The period of 23 does not divide the piece sizes
// used with it, so a piece cut at a wrong offset shows: offset 5 starts with 'f', offset 1005 with
// 'q' (1005 % 23 = 16).
QByteArray patterned(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char('a' + i % 23);
    return data;
}

} // namespace

TEST(ShareFraming, LengthIsFourBytesBigEndian)
{
    struct Case {
        int size;
        QByteArray head;
    };
    // The explicit length 4 keeps the zero bytes, at which a plain C string would end. The size
    // 0x010203 gives three different non-zero bytes, so a swapped byte order cannot pass.
    const Case cases[] = {
        {0, QByteArray("\0\0\0\0", 4)},
        {1, QByteArray("\0\0\0\1", 4)},
        {0x010203, QByteArray("\0\1\2\3", 4)},
    };
    for (const Case& c : cases) {
        const QByteArray body = patterned(c.size);
        const QByteArray frame = ZanSystem::AddHeadLen(body);
        EXPECT_EQ(frame.left(4), c.head) << c.size;
        EXPECT_EQ(frame.mid(4), body);
    }
}

TEST(ShareSessionKey, PaddedToTheNextMultipleOfEight)
{
    struct Case {
        QByteArray secret;
        QByteArray key;
    };
    // Padding with the character '0' is added even when the length already fits: 7 characters get
    // one, 8 get a whole further block of eight, 9 get seven.
    const Case cases[] = {
        {"0", "00000000"},
        {"1234567", "12345670"},
        {"12345678", "1234567800000000"},
        {"123456789", "1234567890000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AbstractService::sessionKeyFromSecret(c.secret), c.key) << c.secret.constData();
}

TEST(ShareMarkers, MidDataBetweenFirstBeginAndNextEnd)
{
    struct Case {
        const char* source;
        const char* expected;
    };
    // The end marker is searched from behind the first begin marker, so the second case stops at
    // the comma after 1 and never reaches the later begin. A missing begin, a missing end and
    // nothing between them all give an empty result.
    const Case cases[] = {
        {"{Y: 123, }", "123"},
        {"x{Y: 1,{Y: 2, }", "1"},
        {"{Y: 123 }", ""},
        {"{X: 123, }", ""},
        {"{Y: , }", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZanSystem::SymRequest::GetMidData(c.source, "{Y: ", ","), c.expected) << c.source;
}

TEST_F(ShareServiceTest, KeyAgreementAndLoginTextsToTheByte)
{
    ASSERT_EQ(connectService(), QByteArray());
    EXPECT_TRUE(server->frames().isEmpty()); // no share name yet: no agreement
    // The setting "share/server" wins over the host and port that the fixture passes to connect.
    EXPECT_EQ(QByteArray(service->host()), QByteArray("127.0.0.1"));
    EXPECT_EQ(QByteArray(service->port()), QByteArray::number(server->port()));

    // The quote in the name and the backslash in the password must arrive escaped, or they would
    // end or alter the quoted strings of the request.
    const QByteArray reply = service->login(QStringLiteral("an\"n"), QStringLiteral("p\\w"), QStringLiteral("shop"));
    EXPECT_EQ(reply, QByteArray("zan:///?\"T0K3N\""));
    EXPECT_EQ(service->token(), QStringLiteral("T0K3N"));
    ASSERT_FALSE(server->key().isEmpty());
    EXPECT_EQ(service->sessionKey(), server->key());
    EXPECT_EQ(service->sessionKey().size() % 8, 0);

    const QList<ShareTestServer::Frame> frames = server->frames();
    ASSERT_EQ(frames.size(), 2);
    // The agreement has to travel in the clear, since no key exists before it; the login behind it
    // is the first encrypted frame.
    const QByteArray setup = frames.at(0).body;
    EXPECT_FALSE(frames.at(0).encrypted);
    ASSERT_TRUE(setup.startsWith("_ssn:///setup?{X: ")) << setup.constData();
    EXPECT_TRUE(setup.endsWith(", account: \"shop\", }")) << setup.constData();
    // The opening checked above is 18 characters long, so this takes the text from there up to the
    // first comma.
    const QByteArray x = setup.mid(18, setup.indexOf(',') - 18);
    // toULongLong gives 0 for text that is no number or does not fit 64 bits, so this also checks
    // the format.
    EXPECT_GT(x.toULongLong(), 1u);
    EXPECT_TRUE(frames.at(1).encrypted);
    EXPECT_EQ(frames.at(1).plain,
              QByteArray("zan://shop/login?{username: \"an\\\"n\", password: \"p\\\\w\", shr_name: \"shop\", }"));
}

TEST_F(ShareServiceTest, LoginReplyLengthsGiveTheToken)
{
    struct Case {
        QByteArray reply;
        QString token;
    };
    // The token is what stands between the quotes. In the last case the reply is 15 bytes with a
    // zero inside: login returns it whole, but the token ends at the zero.
    const Case cases[] = {
        {"zan:///?\"", QString()},
        {"zan:///?\"\"", QString()},
        {"zan:///?\"x\"", QStringLiteral("x")},
        {QByteArray("zan:///?\"ab\0cd\"", 15), QStringLiteral("ab")},
    };
    ASSERT_EQ(connectService(), QByteArray());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        server->script({ShareTestServer::reply(c.reply)});
        EXPECT_EQ(service->login(QStringLiteral("ann"), QStringLiteral("pw"), QStringLiteral("shop")), c.reply);
        EXPECT_EQ(service->token(), c.token);
        // Drops the token, because login sends no login request while one is held. Without this
        // the token "x" of the third case would keep the fourth reply from being fetched.
        service->logout();
    }
}

TEST_F(ShareServiceTest, LoginWithTokenHeldAgreesAKeyButSendsNoLogin)
{
    signIn();
    const QByteArray firstKey = service->sessionKey();
    const int before = server->frames().size();
    // The empty result means that no login was sent, not that it failed. The single new frame is
    // the key agreement, and it replaces the key in use.
    EXPECT_EQ(service->login(QStringLiteral("ann"), QStringLiteral("pw"), QStringLiteral("shop")), QByteArray());
    const QList<ShareTestServer::Frame> frames = server->frames();
    ASSERT_EQ(frames.size(), before + 1);
    EXPECT_TRUE(frames.last().body.startsWith("_ssn:///setup?"));
    EXPECT_EQ(service->sessionKey(), server->key());
    EXPECT_NE(service->sessionKey(), firstKey);
}

TEST_F(ShareServiceTest, ServiceCommandsAndLogoutKeepTheKey)
{
    signIn();
    // A held token and the share name are put into the address in front of the command. Empty
    // arguments leave nothing behind the question mark.
    EXPECT_EQ(service->sendService(QStringLiteral("zan://"), QStringLiteral("works"), QByteArray()),
              QByteArray("zan:///?{ok: true, }"));
    EXPECT_EQ(server->plainTexts().last(), QByteArray("zan://T0K3N@shop/works?"));
    service->logout();
    EXPECT_EQ(server->plainTexts().last(), QByteArray("zan://T0K3N@shop/logout?"));
    EXPECT_TRUE(service->token().isEmpty());
    // Logout ends the token but not the key, so the next command is still encrypted, now with
    // neither token nor share in its address.
    EXPECT_EQ(service->sessionKey(), server->key());

    service->sendService(QStringLiteral("zan://"), QStringLiteral("ping"), "{a: 1, }");
    EXPECT_TRUE(server->frames().last().encrypted);
    EXPECT_EQ(server->plainTexts().last(), QByteArray("zan:///ping?{a: 1, }"));
}

TEST_F(ShareServiceTest, TheTokenNeverTravelsWithoutAKey)
{
    // Signed in without a share: a new connection then agrees no key by itself.
    ASSERT_EQ(connectService(), QByteArray());
    ASSERT_TRUE(service->call(QStringLiteral("ping"), "{}").first);
    ASSERT_FALSE(service->login(QStringLiteral("ann"), QStringLiteral("pw"), QString()).isEmpty());
    ASSERT_FALSE(service->token().isEmpty());
    // The new connection starts without a key while the service still holds the token. Logout must
    // therefore agree a key before it sends the token.
    service->disconnect();
    ASSERT_EQ(connectService(), QByteArray());
    ASSERT_TRUE(service->sessionKey().isEmpty());

    service->logout();
    ASSERT_FALSE(server->frames().isEmpty());
    EXPECT_TRUE(server->frames().last().encrypted);
    EXPECT_EQ(server->plainTexts().last(), QByteArray("zan://T0K3N/logout?"));
}

TEST_F(ShareServiceTest, RequestsCutFromTheirEndByteForByte)
{
    ASSERT_EQ(connectService(), QByteArray());
    struct Case {
        int size;
        QList<QByteArray> expectedPieces;
    };
    const QByteArray longest = patterned(kChunkSize + 1);
    // A request is cut from its end: the last kChunkSize bytes go first behind the continuation
    // marker and the start goes last without one. One byte over the limit thus gives a full tail
    // and then a single byte; a request of exactly kChunkSize stays whole.
    const Case cases[] = {
        {kChunkSize, {longest.left(kChunkSize)}},
        {kChunkSize + 1, {kContinuation + longest.right(kChunkSize), longest.left(1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const int before = server->frames().size();
        EXPECT_EQ(service->sendReqToServer(longest.left(c.size), QByteArray(), kChunkSize),
                  QByteArray("zan:///?{ok: true, }"));
        const QList<QByteArray> texts = server->plainTexts().mid(before);
        ASSERT_EQ(texts.size(), c.expectedPieces.size());
        // Compared as a bool, so a mismatch prints the piece number rather than a whole chunk.
        for (int i = 0; i < texts.size(); ++i)
            EXPECT_TRUE(texts.at(i) == c.expectedPieces.at(i)) << "piece " << i;
    }
}

TEST_F(ShareServiceTest, EncryptedPiecesEachCompressedThenObfuscatedFromCounterZero)
{
    signIn();
    const QByteArray key = service->sessionKey();
    const QByteArray text = patterned(2 * 1000 + 5);
    const int before = server->frames().size();
    service->sendReqToServer(text, key, 1000);
    const QList<ShareTestServer::Frame> frames = server->frames().mid(before);
    // The 2005 bytes split into 1005 to 2004, 5 to 1004 and 0 to 4. The marker is added before
    // compression, so it is compressed and encrypted with its piece.
    const QList<QByteArray> pieces{kContinuation + text.right(1000), kContinuation + text.mid(5, 1000), text.left(5)};
    ASSERT_EQ(frames.size(), pieces.size());
    // Against OpenSSL's Blowfish, not the client's own.
    for (int i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames.at(i).body, OpenSslBlowFish::ctr(qCompress(pieces.at(i), -1), key)) << i;

    // An empty request is not skipped: it still goes out as one compressed and encrypted frame.
    service->sendReqToServer(QByteArray(), key, kChunkSize);
    EXPECT_EQ(server->frames().last().body, OpenSslBlowFish::ctr(qCompress(QByteArray(), -1), key));
}

TEST_F(ShareServiceTest, ReplyPiecesCollectInFrontAndAcknowledgementsAddNothing)
{
    signIn();
    const int before = server->frames().size();
    // The 15 bytes make two frames, and the first reply only acknowledges the tail. Each later
    // piece goes in front of what is there: "N3", then "N2N3", then "N1N2N3". A piece without the
    // continuation marker ends the reply.
    server->script({ShareTestServer::reply("_ssn:///"), ShareTestServer::reply(kContinuation + QByteArray("N3")),
                    ShareTestServer::reply(kContinuation + QByteArray("N2")), ShareTestServer::reply("N1")});
    const QByteArray text = patterned(15);
    EXPECT_EQ(service->sendReqToServer(text, service->sessionKey(), 10), QByteArray("N1N2N3"));
    const QList<QByteArray> texts = server->plainTexts().mid(before);
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts.at(0), kContinuation + text.right(10));
    // The frame holding the start is sent again for every further piece.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(texts.at(i), text.left(5));
}

TEST_F(ShareServiceTest, ErrorMidRequestEndsIt)
{
    signIn();
    const int before = server->frames().size();
    // The 25 bytes would need three frames. The error answers the second, so the third is never
    // sent and the count grows by two.
    server->script({ShareTestServer::reply("_ssn:///"), ShareTestServer::reply("_err://zan/denied: no room")});
    EXPECT_EQ(service->sendReqToServer(patterned(25), service->sessionKey(), 10),
              QByteArray("_err://zan/denied: no room"));
    EXPECT_EQ(server->frames().size(), before + 2);
}

TEST_F(ShareServiceTest, ErrorReplyGoesInFrontOfWhatWasCollected)
{
    signIn();
    // The error is put in front of "tail" like any other piece, so a caller that tests the start
    // of the reply still finds the error marker.
    server->script({ShareTestServer::reply(kContinuation + QByteArray("tail")),
                    ShareTestServer::reply("_err://zan/gone")});
    EXPECT_EQ(service->sendReqToServer("x", service->sessionKey(), 10), QByteArray("_err://zan/gonetail"));
}

TEST_F(ShareServiceTest, LoginErrorKeepsCredentialsAndNoToken)
{
    ASSERT_EQ(connectService(), QByteArray());
    server->script({ShareTestServer::reply("_err://zan/login: wrong password")});
    // A refused login gives an empty result, not the server's error text.
    EXPECT_EQ(service->login(QStringLiteral("ann"), QStringLiteral("bad"), QStringLiteral("shop")), QByteArray());
    EXPECT_TRUE(service->token().isEmpty());
}
