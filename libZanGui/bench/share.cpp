// Share request throughput over loopback TCP against the tests' own server,
// beside compression and the cipher alone on the same bytes.
//
// Targets: time grows linearly with the request size, and a request costs at
// most 20 % more than qCompress + encryptCTR of its pieces (the cipher alone
// runs about 240 MB/s on the development machine).
#include "support/ShareTestServer.h"

#include "service/AbstractService.h"
#include "service/BlowFish.h"
#include "service/ShareServiceConstants.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QSettings>

#include <memory>

namespace {

const int kMB = 1000 * 1000;

// Text of words, as request parameters are: it compresses like them.
QByteArray requestText(int size)
{
    static const char* const words[] = {"piece", "size", "marker", "\"name\": ", "12.5, ", "layer", "{", "}, "};
    QRandomGenerator rng(7);
    QByteArray text;
    text.reserve(size + 16);
    while (text.size() < size) {
        text += words[rng.bounded(8)];
        text += ' ';
    }
    text.truncate(size);
    return text;
}

struct Session {
    Session()
    {
        server.setAcknowledgeAll(true);
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("personal"));
        settings.setValue(QStringLiteral("share/server"), QStringLiteral("127.0.0.1:%1").arg(server.port()));
        service = std::make_unique<ZanSystem::AbstractService>(nullptr);
        service->connect(ZanSystem::ShareService::kDefaultHost, ZanSystem::ShareService::kDefaultPort);
        service->login(QStringLiteral("bench"), QStringLiteral("pw"), QStringLiteral("shop"));
        key = server.key();
    }
    ~Session()
    {
        service.reset();
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("personal"));
        settings.remove(QStringLiteral("share/server"));
    }
    ShareTestServer server;
    std::unique_ptr<ZanSystem::AbstractService> service;
    QByteArray key;
};

void BM_SendReqToServer(benchmark::State& state)
{
    Session session;
    const QByteArray text = requestText(int(state.range(0)) * kMB);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            session.service->sendReqToServer(text, session.key, ZanSystem::ShareService::kChunkSize));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_CompressAndEncryptAlone(benchmark::State& state)
{
    const QByteArray text = requestText(int(state.range(0)) * kMB);
    const QByteArray key("1234567890123456");
    const int chunk = ZanSystem::ShareService::kChunkSize;
    for (auto _ : state) {
        for (int at = 0; at < text.size(); at += chunk)
            benchmark::DoNotOptimize(ZanSystem::BlowFish::encryptCTR(qCompress(text.mid(at, chunk), -1), key));
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

} // namespace

BENCHMARK(BM_SendReqToServer)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressAndEncryptAlone)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);
