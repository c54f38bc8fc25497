#pragma once

#include <QtGlobal>

// What the share client and the share server must agree on, and the client's
// limits. The tests' own server includes this header too.
namespace ZanSystem {
namespace ShareService {

// Modulus of the session key agreement (the largest prime below 2^64); the
// server uses the same one.
constexpr quint64 kModulus = 18446744073709551557ULL;
constexpr quint64 kGenerator = 3;
// Our own default server: loopback, so nothing leaves the machine unless the
// setting "share/server" names another host.
constexpr char kDefaultHost[] = "127.0.0.1";
constexpr char kDefaultPort[] = "9688";

constexpr int kChunkSize = 2097152;              // bytes of request text per frame
constexpr int kKeyBlock = 8;                      // session key length is a multiple of this
constexpr int kTcpStepTimeout = 30000;            // ms, each connect, write and read
constexpr int kZmqTimeout = 15000;                // ms, send and receive
constexpr quint32 kMaxReplySize = 64u * 1024 * 1024; // bytes, reply frame and uncompressed reply
constexpr int kMaxEmptyReplyPieces = 64;          // reply pieces in a row that add no data

constexpr char kErrorMarker[] = "_err://zan/";
constexpr char kSessionMarker[] = "_ssn:///";
constexpr char kContinuation[] = "_ssn:///xparam?";
constexpr char kSetupTemplate[] = "_ssn:///setup?{X: %1, account: %2, }";
constexpr char kLoginTemplate[] = "zan://%1/login?{username: %2, password: %3, shr_name: %4, }";
constexpr char kServerValueBegin[] = "{Y: ";
constexpr char kServerValueEnd[] = ",";
constexpr int kTokenHead = 9;                     // bytes before the token in a login reply
constexpr int kTokenTail = 1;                     // bytes after it

} // namespace ShareService
} // namespace ZanSystem
