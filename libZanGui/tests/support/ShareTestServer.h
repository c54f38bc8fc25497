#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <mutex>
#include <thread>

// A share server of the tests' own on 127.0.0.1: greeting, key agreement with
// its own arithmetic, its own cipher (OpenSslBlowFish), a record of every
// frame and scripted replies.
class ShareTestServer
{
public:
    enum class Greeting { Normal, Silent, Close, Error };

    struct Action {
        enum Kind { Reply, Silence, Close, Reset, LyingLength, Raw, Bytes };
        Kind kind = Reply;
        QByteArray text;
    };
    static Action reply(const QByteArray& text) { return {Action::Reply, text}; }
    static Action raw(const QByteArray& body) { return {Action::Raw, body}; }
    // Written as they are, without a length in front.
    static Action bytes(const QByteArray& data) { return {Action::Bytes, data}; }
    static Action silence() { return {Action::Silence, QByteArray()}; }
    static Action close() { return {Action::Close, QByteArray()}; }
    static Action reset() { return {Action::Reset, QByteArray()}; }
    static Action lyingLength() { return {Action::LyingLength, QByteArray("short")}; }

    struct Frame {
        QByteArray body;  // as it came, after the length
        QByteArray plain; // decrypted and uncompressed when a key was held
        bool encrypted = false;
    };

    ShareTestServer();
    ~ShareTestServer();

    quint16 port() const { return m_port; }
    void setGreeting(Greeting greeting);
    // Replaces the server's "{Y: …, }" answer; the server then holds no key.
    void setKeyReply(const QByteArray& text);
    // Replies to the frames after the key agreement, in order; then defaults.
    void script(const QList<Action>& actions);

    // Answers every request frame with an acknowledgement without reading
    // it or keeping a record: the server then costs the client nothing.
    void setAcknowledgeAll(bool on);

    QList<Frame> frames() const;
    QList<QByteArray> plainTexts() const;
    QByteArray key() const;
    int connections() const;

    static quint64 powMod(quint64 base, quint64 exponent, quint64 modulus);
    // Shared with the tests' table server.
    static bool writeAll(int fd, const QByteArray& data);
    static QByteArray framed(const QByteArray& body);
    // Cuts the first whole length-prefixed frame off `buffer` into `body`;
    // false while it is incomplete.
    static bool takeFrame(QByteArray& buffer, QByteArray* body);
    // A listening socket on 127.0.0.1 with a port of the system's choice.
    static int listenOnLoopback(quint16& port);
    // The server's half of a key agreement: its "{Y: …, }" answer, and the key.
    static QByteArray keyAnswer(const QByteArray& setupBody, QByteArray& key);

private:
    void run();
    void serve(int fd);
    bool handleFrame(int fd, const QByteArray& body);
    void sendFrame(int fd, const QByteArray& body, bool encrypt);

    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;

    mutable std::mutex m_mutex;
    Greeting m_greeting = Greeting::Normal;
    QByteArray m_keyReply;
    bool m_keyReplySet = false;
    bool m_acknowledgeAll = false;
    QList<Action> m_script;
    QList<Frame> m_frames;
    QByteArray m_key;
    int m_connections = 0;
};
