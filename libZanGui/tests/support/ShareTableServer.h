#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <list>
#include <mutex>
#include <thread>

// A share server of the tests on 127.0.0.1 that answers the client's command
// words from an in-memory table of users, shares, stores and works. Each
// connection has a thread and a session key of its own; long requests come
// and long replies go in pieces, as the client cuts them.
class ShareTableServer
{
public:
    struct Work {
        QString uuid;
        QString store; // "share.storeUuid"
        QString name;
        QString type;  // "P", "M" or anything
        bool locked = false;
        int owner = 0;
        int modifiedBy = 0;
        QString created;
        QString modified;
        QString data;  // "workdata"
    };

    ShareTableServer();
    ~ShareTableServer();

    quint16 port() const { return m_port; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    void addUser(int id, const QString& name, const QString& password, const QStringList& shares);
    void addShare(const QString& name, const QString& display);
    void addStore(const QString& share, int uuid, const QString& name);
    void addWork(const Work& work);
    // The next replies to that command are this raw text.
    void setReply(const QString& command, const QByteArray& text);
    // Look-ups of that user id fail (until cleared).
    void setUserLookupFails(int id, bool fails);

    Work work(const QString& uuid) const;
    // The commands received, in order (login, shares, worklist, …).
    QStringList commands() const;
    int count(const QString& command) const;
    // Whether any frame after the key agreement crossed unencrypted.
    bool sawPlainFrame() const;
    QStringList loginsOf(const QString& user) const;

    // Replies longer than this go in pieces of this size (0: whole).
    void setReplyPieceSize(int bytes);
    // Continuation pieces of requests received, and reply pieces sent.
    int requestPieces() const;
    int replyPieces() const;
    // Ends every open connection from the server's side, as a restart would.
    void closeConnections();

private:
    void run();
    void serve(int fd);
    QByteArray answer(const QByteArray& plain);
    QList<QByteArray> replyInPieces(const QByteArray& reply);

    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::list<std::thread> m_clients;

    mutable std::mutex m_mutex;
    struct User {
        QString name;
        QString password;
        QStringList shares;
    };
    QMap<int, User> m_users;
    QMap<QString, QString> m_shares;
    QMap<QString, QList<QPair<int, QString>>> m_stores;
    QList<Work> m_works;
    QMap<QString, QPair<QString, QString>> m_tokens; // token -> user, share
    QMap<QString, QByteArray> m_replies;
    QSet<int> m_failingIds;
    QStringList m_commands;
    QStringList m_logins;
    bool m_sawPlain = false;
    int m_nextToken = 1;
    int m_nextWork = 1;
    int m_replyPieceSize = 0;
    int m_requestPieces = 0;
    int m_replyPieces = 0;
    QSet<int> m_open;
};
