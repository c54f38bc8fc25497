#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QThread>

class QProgressDialog;

namespace ZanSystem {

class SymRequest;

// Runs one request off the GUI thread while a progress dialog shows; the
// dialog closes (done(0)) after the reply has been stored, unless it is
// gone by then.
class SymRequestThread : private QThread
{
    Q_OBJECT
public:
    SymRequestThread(SymRequest* request, QProgressDialog* dialog);
    // Waits for a running request.
    ~SymRequestThread() override;

    // Waits for a running request before it takes the next one.
    void sendRequest(const QList<QByteArray>& packets, QByteArray* reply);

    using QThread::isRunning;
    using QThread::wait;

protected:
    void run() override;

private:
    QPointer<QProgressDialog> m_dialog;
    SymRequest* m_request;
    QList<QByteArray> m_packets;
    QByteArray* m_reply;
};

} // namespace ZanSystem
