/*
 * Hands out the stored host and port as C strings, valid only until those strings change.
 */
#include "AbstractRequestImpl.h"

namespace ZanSystem {

AbstractRequestImpl::AbstractRequestImpl() = default;

AbstractRequestImpl::~AbstractRequestImpl() = default;

const char* AbstractRequestImpl::host() const
{
    return m_host.c_str();
}

const char* AbstractRequestImpl::port() const
{
    return m_port.c_str();
}

} // namespace ZanSystem
