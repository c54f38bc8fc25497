/*
 * Enciphers or deciphers data by XOR with a key stream that OpenSSL's Blowfish makes from a row of
 * block counters. The key is first fitted to the share cipher's rules, then the counters are built
 * and encrypted in one call. An OpenSSL failure ends the program through qFatal().
 */
#include "OpenSslBlowFish.h"

#include <QtGlobal>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>

namespace {

const int kBlockBytes = 8;
// The share cipher zero-pads shorter keys and drops bytes past 56; OpenSSL
// would cycle a short key and take up to 72 bytes.
const int kMinKeyBytes = 8;
const int kMaxKeyBytes = 56;

// Blowfish lives in the legacy provider; the default one stays loaded
// beside it. Both are kept for the life of the test program.
const EVP_CIPHER* blowFishEcb()
{
    // A static is initialized once, even when several server threads get here together.
    static const EVP_CIPHER* cipher = [] {
        OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        // Loaded by name, because OpenSSL does not load its default provider by itself once
        // another one was loaded explicitly.
        OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
        EVP_CIPHER* found = legacy && standard ? EVP_CIPHER_fetch(nullptr, "BF-ECB", nullptr) : nullptr;
        if (!found)
            qFatal("OpenSSL's legacy provider (Blowfish) cannot be loaded: the tests' share servers need it");
        return found;
    }();
    return cipher;
}

struct ContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

} // namespace

QByteArray OpenSslBlowFish::ctr(const QByteArray& data, const QByteArray& key)
{
    // A 5-byte key gets 3 zero bytes; a 60-byte key loses its last 4.
    QByteArray k = key.left(kMaxKeyBytes);
    if (k.size() < kMinKeyBytes)
        k.append(QByteArray(kMinKeyBytes - k.size(), '\0'));

    // Rounded up to whole blocks: 13 bytes of data need 2 blocks, and the last 3 bytes of the
    // stream go unused.
    const qint64 blocks = (qint64(data.size()) + kBlockBytes - 1) / kBlockBytes;
    QByteArray counters(int(blocks * kBlockBytes), '\0');
    // Block 258 (0x102) becomes the bytes 2, 1 and six zeros.
    for (qint64 i = 0; i < blocks; ++i)
        for (int b = 0; b < kBlockBytes; ++b)
            counters[int(i * kBlockBytes + b)] = char((quint64(i) >> (8 * b)) & 0xFF);

    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> ctx(EVP_CIPHER_CTX_new());
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(k.constData());
    QByteArray stream(counters.size() + kBlockBytes, '\0');
    int written = 0;
    // The key length has to be set after the cipher is chosen and before the key is given, hence
    // two initializations. With padding off, the output is exactly as long as the counters.
    const bool ok = ctx && EVP_EncryptInit_ex2(ctx.get(), blowFishEcb(), nullptr, nullptr, nullptr) == 1
                    && EVP_CIPHER_CTX_set_key_length(ctx.get(), k.size()) == 1
                    && EVP_EncryptInit_ex2(ctx.get(), nullptr, keyBytes, nullptr, nullptr) == 1
                    && EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1
                    && EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(stream.data()), &written,
                                         reinterpret_cast<const unsigned char*>(counters.constData()),
                                         counters.size()) == 1
                    && written == counters.size();
    if (!ok)
        qFatal("OpenSSL's Blowfish refused a share key of %d bytes", int(k.size()));

    QByteArray out(data.size(), Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        out[i] = char(data.at(i) ^ stream.at(i));
    return out;
}
