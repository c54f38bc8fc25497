/*
 * Owns a ZeroMQ context together with the linger value its sockets take over, and reports the
 * library's version. A context that cannot be created ends the process through qFatal, so
 * context() is not null.
 */
#include "ZmqContext.h"

#include <zmq.h>

#include <cerrno>

namespace ZanSystem {

ZmqContext* ZmqContext::self_ = nullptr;

ZmqContext::ZmqContext(int ioThreads, int linger)
    : m_context(zmq_init(ioThreads))
    , m_linger(linger)
{
    if (!m_context) {
        const int err = zmq_errno();
        if (err == EINVAL)
            qFatal("Invalid number of iothreads (%d) in ZmqContext", ioThreads);
        qFatal("Error in ZMQContext: %d %s", err, zmq_strerror(err));
    }
}

ZmqContext::~ZmqContext()
{
    // zmq_term waits until the context's sockets are closed, so they have to go first.
    zmq_term(m_context);
}

void* ZmqContext::context() const
{
    return m_context;
}

int ZmqContext::linger() const
{
    return m_linger;
}

namespace {
int versionPart(int index)
{
    // Asks the library loaded at run time, not the headers.
    int parts[3] = {0, 0, 0};
    zmq_version(&parts[0], &parts[1], &parts[2]);
    return parts[index];
}
} // namespace

int ZmqContext::majorVersion()
{
    return versionPart(0);
}

int ZmqContext::minorVersion()
{
    return versionPart(1);
}

int ZmqContext::patchVersion()
{
    return versionPart(2);
}

QString ZmqContext::version()
{
    return QStringLiteral("%1.%2.%3").arg(majorVersion()).arg(minorVersion()).arg(patchVersion());
}

} // namespace ZanSystem
