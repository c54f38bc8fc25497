#pragma once

#include <QtGlobal>

namespace ZanSystem {
namespace Vantrel {

// Limits and waits of the plot-job service, in one place.
namespace ServerLimits {

constexpr quint16 kDefaultListeningPort = 10095;
// Capabilities the program gives the engine: local devices, no forwarding,
// plot files saved without asking.
constexpr unsigned int kEngineCapabilities = 0xFFFFFFF9u;

constexpr int kReadWaitMs = 30000;       // ms without data that end a request
constexpr int kWriteWaitMs = 10000;      // ms an answer may take to leave
constexpr int kDisconnectWaitMs = 30000; // ms for the peer to take the close
constexpr int kWaitSliceMs = 100;        // ms; waits look at the stop flag this often
constexpr int kQuitWaitMs = 2000;        // ms the sessions get to end at quit

constexpr qint64 kMaxRequestBytes = qint64(512) * 1024 * 1024; // bytes
constexpr int kMaxConnections = 512;     // live connections; further ones are closed

// Outside input before and around a session.
// A request before the session is open: an INIT_SESSION is a few hundred bytes.
constexpr qint64 kMaxPreSessionRequestBytes = qint64(256) * 1024; // bytes
// Memory a request takes while it is read and interpreted, per byte of it:
// the received bytes, their text, the readers' copies and the engine's job
// description. Measured by the benchmark BM_PlotServerEngineRequestMemory
// (vantrel/bench/plot_server_engine.cpp), peak resident bytes per request
// byte: 16.6 for one point per path segment as the HPGL import writes it
// (" L 48.5 39"), 31 to 35 for segments of one-digit points without blanks
// around the commands ("L3 4"), and 45.0 for segments without points
// ("L"), the most compact path text the reader takes and the most per
// byte. The factor holds for the last with a margin.
constexpr qint64 kRequestMemoryFactor = 50; // bytes of memory per request byte
// The memory all requests being read and interpreted may take together,
// over every connection: one job of the largest size.
constexpr qint64 kMaxRequestMemoryBytes = kMaxRequestBytes * kRequestMemoryFactor; // bytes
// Bytes one read takes from a socket, so that no buffer runs ahead of the checks.
constexpr qint64 kReadChunkBytes = qint64(64) * 1024; // bytes
constexpr int kMaxConnectionsPerPeer = 32; // live connections from one address
// A connection without a session is closed this long after it was made,
// whatever it sent meanwhile.
constexpr int kSessionlessWaitMs = 2 * 60 * 1000; // ms

constexpr double kPaperTolerance = 0.1;  // cm; papers closer than this are one offer

// Datagram channel.
constexpr int kUdpAckWaitMs = 3000;      // ms each sending of a chunk waits for its acknowledgement
constexpr int kUdpSendings = 4;          // sendings of one chunk: the first and three retries
constexpr int kUdpWaitRoundMs = 10;      // ms; the acknowledgement wait looks this often
constexpr int kUdpPollMs = 1000;         // ms the receive loop sleeps once nothing is pending
constexpr int kUdpHandOffMs = 1000;      // ms between two messages handed to their sessions
constexpr int kUdpCloseSleepMs = 5;      // ms the close gives the loops
constexpr int kMaxUdpSessions = kMaxConnections; // senders with a session of their own
constexpr int kMaxUdpQueued = 64;        // complete messages waiting for the hand-off

} // namespace ServerLimits

} // namespace Vantrel
} // namespace ZanSystem
