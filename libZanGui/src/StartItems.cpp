#include "StartItems.h"

#include <QByteArray>

#include <cctype>

namespace ZanSystem {

namespace {

// As a URL query's item reads: percent escapes decoded as UTF-8, "+" kept;
// one "%" without two hex digits behind it makes every "%" of the text
// literal, as QUrl's tolerant reading does.
QString decoded(const QString& text)
{
    const QByteArray in = text.toUtf8();
    for (int i = in.indexOf('%'); i >= 0; i = in.indexOf('%', i + 1))
        if (i + 2 >= in.size() || !std::isxdigit(uchar(in.at(i + 1))) || !std::isxdigit(uchar(in.at(i + 2))))
            return text;
    const QByteArray out = QByteArray::fromPercentEncoding(in);
    return QString::fromUtf8(out.constData(), out.size());
}

} // namespace

StartItems::StartItems(const QStringList& args)
{
    for (const QString& arg : args) {
        const int eq = arg.indexOf(QLatin1Char('='));
        if (eq < 0)
            m_items.append(qMakePair(decoded(arg), QString()));
        else
            m_items.append(qMakePair(decoded(arg.left(eq)), decoded(arg.mid(eq + 1))));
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
