#include "StartItems.h"

namespace ZanSystem {

StartItems::StartItems(const QStringList& args)
{
    for (const QString& arg : args) {
        const int eq = arg.indexOf(QLatin1Char('='));
        if (eq < 0)
            m_items.append(qMakePair(arg, QString()));
        else
            m_items.append(qMakePair(arg.left(eq), arg.mid(eq + 1)));
    }
}

QString StartItems::value(const QString& key) const
{
    for (const auto& item : m_items)
        if (item.first == key)
            return item.second;
    return QString();
}

bool StartItems::hasItem(const QString& key) const
{
    for (const auto& item : m_items)
        if (item.first == key)
            return true;
    return false;
}

} // namespace ZanSystem
