#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace ZanSystem {

// The items of a program's start arguments: one per argument, split at its
// first "=" (an argument without one is a key with an empty value), then
// key and value percent-decoded as a URL query's items are. An argument's
// value never yields further items, so "x&user=y" names no user.
class StartItems
{
public:
    explicit StartItems(const QStringList& args);

    // The value of the first item with that key; empty when there is none.
    QString value(const QString& key) const;
    bool hasItem(const QString& key) const;
    const QList<QPair<QString, QString>>& items() const { return m_items; }

private:
    QList<QPair<QString, QString>> m_items;
};

} // namespace ZanSystem
