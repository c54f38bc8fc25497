#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QRegularExpression>
#include <QStringList>

namespace ZanTest {

// The path texts of an imported job, in order: of its document, or of its text.
inline QStringList pathTexts(const QDomDocument& job)
{
    QStringList out;
    const QDomNodeList paths = job.elementsByTagName(QStringLiteral("path"));
    for (int i = 0; i < paths.size(); ++i)
        out << paths.at(i).toElement().text();
    return out;
}

inline QStringList pathTexts(const QByteArray& job)
{
    static const QRegularExpression path(QStringLiteral("<path [^>]*>([^<]*)</path>"));
    QStringList out;
    for (auto it = path.globalMatch(QString::fromUtf8(job)); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

} // namespace ZanTest
