// Blowfish counter mode throughput and modular power speed.
//
// Reference seen on the development machine (one core):
//   openssl speed -provider legacy -provider default -evp bf-ecb
//   OpenSSL 3.0.19, BF-ECB, 8192-byte blocks: about 105 MB/s.
// The cipher's target is within 2x of that; the modular power's is well
// under 10 ms for a key agreement (two powers).
#include "service/BigInteger.h"
#include "service/BigIntegerAlgorithms.h"
#include "service/BigUnsigned.h"
#include "service/BlowFish.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <vector>

namespace {

const double kOpenSslBfEcbMBps = 105.0; // MB/s, the figure above
const int kBufferBytes = 64 * 1024 * 1024;

BigUnsigned randomNumber(QRandomGenerator& rng, int bits)
{
    std::vector<BigUnsigned::Blk> blocks(size_t(bits) / BigUnsigned::N);
    for (auto& b : blocks)
        b = rng.generate();
    blocks.back() |= 0x80000000u;
    return BigUnsigned(blocks.data(), BigUnsigned::Index(blocks.size()));
}

void BM_BlowFishCTR(benchmark::State& state)
{
    QRandomGenerator rng(42);
    QByteArray data(kBufferBytes, Qt::Uninitialized);
    for (char& c : data)
        c = char(rng.generate());
    const QByteArray key("session key 1234567890");
    for (auto _ : state) {
        QByteArray out = ZanSystem::BlowFish::encryptCTR(data, key);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBufferBytes);
    state.counters["openssl_bf_ecb_MBps"] = kOpenSslBfEcbMBps;
    state.SetLabel("64 MB; OpenSSL 3.0.19 bf-ecb (legacy provider) ~105 MB/s on this machine");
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
