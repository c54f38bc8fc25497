/*
 * Keeps the process-wide connector pointer and gives the base behaviour of a connector that
 * reaches no server: requests report failure or come back empty, and setAuthInfo() and logout() do
 * nothing. instance() returns what setInstance() stored last, null before that, and a connector
 * takes itself out of the slot when it is destroyed.
 */
#include "ConnectorImpl.h"

#include <atomic>

namespace ZanSystem {

namespace {
std::atomic<ConnectorImpl*> s_connector{nullptr};
}

ConnectorImpl::~ConnectorImpl()
{
    // The exchange needs a variable it may overwrite, hence the copy of this. It clears the slot
    // only while it still holds this object, so a connector installed later stays.
    ConnectorImpl* self = this;
    s_connector.compare_exchange_strong(self, nullptr);
}

ConnectorImpl* ConnectorImpl::instance()
{
    return s_connector.load();
}

void ConnectorImpl::setInstance(ConnectorImpl* connector)
{
    // Only the pointer is replaced; the connector installed before is not deleted.
    s_connector.store(connector);
}

QByteArray ConnectorImpl::getPlotterList()
{
    return QByteArray();
}

bool ConnectorImpl::putPlotterJob(const QString&, const QString&, const QString&, const QByteArray&, const QString&)
{
    return false;
}

QPair<bool, QByteArray> ConnectorImpl::get(const QString&)
{
    return qMakePair(false, QByteArray());
}

bool ConnectorImpl::put(const QString&, const QByteArray&, const QByteArray&, const QString&, const QString&,
                        const QString&, const QString&, const QString&, const QString&)
{
    return false;
}

AuthInfo ConnectorImpl::authInfo() const
{
    return AuthInfo();
}

void ConnectorImpl::setAuthInfo(const AuthInfo&)
{
}

AbstractService* ConnectorImpl::service() const
{
    return nullptr;
}

bool ConnectorImpl::connectServer(const QString&)
{
    return false;
}

bool ConnectorImpl::login(const QString&, const QString&, const QString&)
{
    return false;
}

void ConnectorImpl::logout()
{
}

QPair<bool, QMap<QString, QString>> ConnectorImpl::getShares(const QString&, const QString&)
{
    return qMakePair(false, QMap<QString, QString>());
}

} // namespace ZanSystem
