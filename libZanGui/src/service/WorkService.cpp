/*
 * Turns each method's arguments into a named command with a parameter map and returns what call()
 * answers, unchanged. Values are passed on without checks here.
 */
#include "WorkService.h"

#include "ShareCommands.h"

#include <QWidget>

namespace ZanSystem {

using namespace ShareService;

WorkService::WorkService(QWidget* parent)
    : AbstractService(parent)
{
    setParent(parent);
}

QPair<bool, QByteArray> WorkService::workList(const QString& path)
{
    return call(QLatin1String(kWorkListCommand), params({{QStringLiteral("path"), path}}));
}

QPair<bool, QByteArray> WorkService::createWork(const QString& path, const QString& type, const QString& name)
{
    return call(QLatin1String(kCreateWorkCommand),
                params({{QStringLiteral("path"), path}, {QStringLiteral("type"), type}, {QStringLiteral("name"), name}}));
}

// The id travels under the key "uuid" here, while userName sends its id as "id"; the two are not
// interchangeable.
QPair<bool, QByteArray> WorkService::unlock(const QString& id)
{
    return call(QLatin1String(kUnlockCommand), params({{QStringLiteral("uuid"), id}}));
}

QPair<bool, QByteArray> WorkService::userName(const QString& id)
{
    return call(QLatin1String(kUserNameCommand), params({{QStringLiteral("id"), id}}));
}

} // namespace ZanSystem
