#pragma once

#include "TestSupport.h"

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

// A workstation of the test's own: speaks the service's frames in literal
// bytes on 127.0.0.1, waiting through the test thread's event loop so
// that the server (on the same thread) accepts and answers meanwhile.
class LoopbackClient
{
public:
    static constexpr const char* kTerminator = "3l-y76-63-q82a8rq3y-a20792";

    bool connectTo(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return ZanTest::waitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; });
    }

    // From another loopback address, so that the service sees another host.
    bool connectFrom(const QHostAddress& address, quint16 port)
    {
        if (!m_socket.bind(address, 0))
            return false;
        return connectTo(port);
    }

    // Writes the bytes one at a time, each in a write of its own.
    void sendByteByByte(const QByteArray& bytes)
    {
        for (char byte : bytes) {
            m_socket.write(&byte, 1);
            m_socket.flush();
            ZanTest::waitFor([this] { return m_socket.bytesToWrite() == 0; });
        }
    }

    void sendRaw(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        ZanTest::waitFor([this] { return m_socket.bytesToWrite() == 0; });
    }

    void send(const QByteArray& text) { sendRaw(text + kTerminator); }

    // The next answer without its terminator; empty after the time-out.
    QByteArray answer(int timeoutMs = 5000)
    {
        const bool done = ZanTest::waitFor(
            [this] {
                m_buffer += m_socket.readAll();
                return m_buffer.contains(kTerminator);
            },
            timeoutMs);
        if (!done)
            return QByteArray();
        const int end = m_buffer.indexOf(kTerminator);
        const QByteArray text = m_buffer.left(end);
        m_buffer.remove(0, end + int(qstrlen(kTerminator)));
        return text;
    }

    QByteArray request(const QByteArray& text, bool byteByByte = false)
    {
        if (byteByByte)
            sendByteByByte(text + kTerminator);
        else
            send(text);
        return answer();
    }

    bool waitClosed(int timeoutMs = 5000)
    {
        return ZanTest::waitFor([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; },
                                timeoutMs);
    }

    QTcpSocket& socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
};
