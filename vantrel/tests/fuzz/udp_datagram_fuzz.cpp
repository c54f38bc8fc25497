// libFuzzer target: a run of datagrams from a few senders, handled as the
// service end of the datagram channel receives them (socket never bound,
// loops never started). Input: per datagram one byte choosing the sender,
// two bytes of length (little-endian), then the datagram.
#include "Server/ProcessData.h"
#include "Server/UdpRecvData.h"

#include "plotwire/PlotWire.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ZanSystem::Vantrel;
    static int argc = 1;
    static char name[] = "udp_datagram_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static ProcessData process;
    static UdpRecvData udp(&process);
    static const QHostAddress senders[] = {QHostAddress(QHostAddress::LocalHost), QHostAddress("10.0.0.7"),
                                           QHostAddress(QHostAddress::LocalHostIPv6)};
    constexpr quint16 kFirstPort = 4000;
    // Every IPv4 sender starts with a session: the fuzzer would seldom hit
    // the keep-alive text on its own, and without one no chunk is gathered.
    static const bool primed = [] {
        for (int who = 0; who < 8; ++who) {
            PlotDatagramHeader header;
            header.kind = 0;
            udp.handleDatagram(header.toBytes() + PlotWire::kKeepAlive, senders[who >> 2],
                               quint16(kFirstPort + (who & 3)));
        }
        return true;
    }();
    Q_UNUSED(primed);

    size_t at = 0;
    while (at + 3 <= size) {
        const uint8_t who = data[at];
        const size_t length = size_t(data[at + 1]) | (size_t(data[at + 2]) << 8);
        at += 3;
        const size_t taken = length < size - at ? length : size - at;
        const QByteArray datagram(reinterpret_cast<const char*>(data + at), int(taken));
        at += taken;
        udp.handleDatagram(datagram, senders[(who >> 2) % 3], quint16(kFirstPort + (who & 3)));
    }
    // What a session would have handled; keeps the queue from filling up.
    for (const ProcessData::Message& message : process.takeMessages()) {
        QByteArray bytes = message.bytes;
        message.session->process(&bytes);
    }
    return 0;
}
