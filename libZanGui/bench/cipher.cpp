// Blowfish counter mode throughput and modular power speed.
//
// The cipher's target is within 2x of OpenSSL's Blowfish (BF-ECB of the
// legacy provider), measured on the same data in the same run when libcrypto
// was found at build time; without it no OpenSSL figure is printed. The
// modular power's target is well under 10 ms for a key agreement (two powers).
#include "service/BigInteger.h"
#include "service/BigIntegerAlgorithms.h"
#include "service/BigUnsigned.h"
#include "service/BlowFish.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <chrono>
#include <vector>

#ifdef ZAN_BENCH_OPENSSL
#include <openssl/evp.h>
#include <openssl/provider.h>
#endif

namespace {

const int kBufferBytes = 64 * 1024 * 1024;
const QByteArray kKey("session key 1234567890");

// The same random bytes for every cipher.
const QByteArray& plainData()
{
    static const QByteArray data = [] {
        QRandomGenerator rng(42);
        QByteArray d(kBufferBytes, Qt::Uninitialized);
        for (char& c : d)
            c = char(rng.generate());
        return d;
    }();
    return data;
}

// OpenSSL's MB/s of this run; 0 when it was not measured.
double& openSslMBps()
{
    static double mbps = 0;
    return mbps;
}

#ifdef ZAN_BENCH_OPENSSL
void BM_OpenSslBlowFishECB(benchmark::State& state)
{
    // Blowfish lives in the legacy provider; the default one is still needed.
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
    EVP_CIPHER* cipher = legacy ? EVP_CIPHER_fetch(nullptr, "BF-ECB", nullptr) : nullptr;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const QByteArray& data = plainData();
    QByteArray out(kBufferBytes + 64, Qt::Uninitialized);
    const auto* key = reinterpret_cast<const unsigned char*>(kKey.constData());
    bool ok = cipher && ctx && EVP_EncryptInit_ex2(ctx, cipher, nullptr, nullptr, nullptr) == 1
              && EVP_CIPHER_CTX_set_key_length(ctx, kKey.size()) == 1
              && EVP_EncryptInit_ex2(ctx, nullptr, key, nullptr, nullptr) == 1
              && EVP_CIPHER_CTX_set_padding(ctx, 0) == 1;
    if (!ok)
        state.SkipWithError("OpenSSL's legacy provider (Blowfish) cannot be loaded");
    double seconds = 0;
    for (auto _ : state) {
        if (!ok)
            break;
        int written = 0;
        const auto start = std::chrono::steady_clock::now();
        ok = EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &written,
                               reinterpret_cast<const unsigned char*>(data.constData()), kBufferBytes) == 1;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(out.data());
    }
    if (ok && state.iterations() > 0) {
        state.SetBytesProcessed(int64_t(state.iterations()) * kBufferBytes);
        openSslMBps() = double(state.iterations()) * kBufferBytes / (1024.0 * 1024.0) / seconds;
    }
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cipher);
    if (standard)
        OSSL_PROVIDER_unload(standard);
    if (legacy)
        OSSL_PROVIDER_unload(legacy);
}
BENCHMARK(BM_OpenSslBlowFishECB)->Unit(benchmark::kMillisecond);
#endif

BigUnsigned randomNumber(QRandomGenerator& rng, int bits)
{
    std::vector<BigUnsigned::Blk> blocks(size_t(bits) / BigUnsigned::N);
    for (auto& b : blocks)
        b = rng.generate();
    blocks.back() |= 0x80000000u;
    return BigUnsigned(blocks.data(), BigUnsigned::Index(blocks.size()));
}

// After OpenSSL's run: its speed over ours is the figure the target names.
void BM_BlowFishCTR(benchmark::State& state)
{
    const QByteArray& data = plainData();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QByteArray out = ZanSystem::BlowFish::encryptCTR(data, kKey);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBufferBytes);
    if (openSslMBps() > 0 && seconds > 0) {
        const double ours = double(state.iterations()) * kBufferBytes / (1024.0 * 1024.0) / seconds;
        state.counters["openSslBfEcbMBps"] = openSslMBps();
        state.counters["openSslOverOurs"] = openSslMBps() / ours;
    }
}
BENCHMARK(BM_BlowFishCTR)->Unit(benchmark::kMillisecond);

void BM_ModExp(benchmark::State& state)
{
    const int bits = int(state.range(0));
    QRandomGenerator rng(7);
    BigUnsigned modulus = randomNumber(rng, bits);
    modulus.setBit(0, true);
    const BigInteger base(randomNumber(rng, bits) % modulus);
    const BigUnsigned exponent = randomNumber(rng, bits);
    for (auto _ : state) {
        BigUnsigned r = modexp(base, exponent, modulus);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ModExp)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

// What the session key agreement does, with 64-bit numbers.
void BM_KeyAgreement64(benchmark::State& state)
{
    const BigUnsigned modulus = BigUnsigned(18446744073709551557ul);
    const BigUnsigned secret = BigUnsigned(0x123456789ABCDEFul);
    const BigInteger three(BigUnsigned(3u));
    const BigInteger theirs(BigUnsigned(0xFEDCBA987654321ul));
    for (auto _ : state) {
        BigUnsigned x = modexp(three, secret, modulus);
        BigUnsigned k = modexp(theirs, secret, modulus);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(k);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyAgreement64)->Unit(benchmark::kMicrosecond);

} // namespace
