#include "SymRequestThread.h"

#include "SymRequest.h"

#include <QMetaObject>
#include <QProgressDialog>

namespace ZanSystem {

SymRequestThread::SymRequestThread(SymRequest* request, QProgressDialog* dialog)
    : m_dialog(dialog)
    , m_request(request)
    , m_reply(nullptr)
{
}

SymRequestThread::~SymRequestThread()
{
    wait();
}

void SymRequestThread::sendRequest(const QList<QByteArray>& packets, QByteArray* reply)
{
    // The running request still reads its packets and writes its reply.
    wait();
    m_packets = packets;
    m_reply = reply;
    start(QThread::InheritPriority);
}

void SymRequestThread::run()
{
    if (m_request->isConnected()) {
        const QByteArray reply = m_request->sendRequest(m_packets);
        if (m_reply)
            *m_reply = reply;
    }
    // The dialog belongs to the GUI thread and may be closed and deleted
    // there while the request runs: only that thread looks whether it is
    // still there. The queued call runs after the store.
    const QPointer<QProgressDialog> dialog = m_dialog;
    if (dialog.isNull())
        return;
    QMetaObject::invokeMethod(
        this,
        [dialog] {
            if (dialog)
                dialog->done(0);
        },
        Qt::QueuedConnection);
}

} // namespace ZanSystem
