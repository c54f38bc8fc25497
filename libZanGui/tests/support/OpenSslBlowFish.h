#pragma once

#include <QByteArray>

// The share cipher of the tests' servers, independent of the client's own:
// OpenSSL's Blowfish block (from libcrypto's legacy provider) run over
// counter blocks built here, so a fault in either shows as a mismatch.
class OpenSslBlowFish
{
public:
    // Counter mode from 0: block i is E(i as 8 bytes, least significant
    // first), its bytes XORed onto the data in order. Encryption and
    // decryption are the same transform.
    static QByteArray ctr(const QByteArray& data, const QByteArray& key);
};
