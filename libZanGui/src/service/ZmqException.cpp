/*
 * Captures zmq_errno() on construction, so it must be made right after the failed call.
 */
#include "ZmqException.h"

#include <zmq.h>

namespace ZanSystem {

ZmqException::ZmqException()
    : m_errnum(zmq_errno())
{
}

int ZmqException::num() const
{
    return m_errnum;
}

const char* ZmqException::what() const noexcept
{
    return zmq_strerror(m_errnum);
}

} // namespace ZanSystem
