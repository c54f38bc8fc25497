#include "PlotXmlHandler.h"

#include "PlotPaperInfo.h"

#include <QFile>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include <cmath>

namespace ZanSystem {
namespace Plot {

QString PlotXmlHandler::errorString() const
{
    return m_errorText;
}

bool PlotXmlHandler::error(const QXmlParseException& exception)
{
    m_errorText = exception.message() + QStringLiteral(" line:") + QString::number(exception.lineNumber());
    return false;
}

bool PlotXmlHandler::fatalError(const QXmlParseException& exception)
{
    // A handler that refused an element reaches here too: the reader passes
    // the handler's own message, so the text reads the same with the line.
    return error(exception);
}

bool PlotXmlHandler::fail(const QString& message)
{
    m_errorText = message;
    return false;
}

QString PlotXmlHandler::ownCopy(const QString& text)
{
    if (text.isEmpty())
        return QString();
    QString copy = text;
    copy.squeeze(); // a shared text gets a buffer of exactly its size
    return copy;
}

QString PlotXmlHandler::value(const QXmlAttributes& attributes, const QString& name)
{
    return ownCopy(attributes.value(name));
}

double PlotXmlHandler::readNumber(const QString& text, bool* ok)
{
    const double value = text.toDouble(ok);
    if (ok && !std::isfinite(value))
        *ok = false;
    return value;
}

bool PlotXmlHandler::readPaperSize(const QXmlAttributes& attributes, PlotPaperInfo& paper)
{
    const QString sizeX = attributes.value(QStringLiteral("sizeX"));
    bool ok = false;
    if (sizeX == QLatin1String("unlimited")) {
        paper.sizeX = -1.0;
    } else {
        paper.sizeX = readNumber(sizeX, &ok);
        if (!ok || paper.sizeX == 0.0)
            return fail(QStringLiteral("invalid sizeX attr in [paper]"));
    }
    paper.sizeY = readNumber(attributes.value(QStringLiteral("sizeY")), &ok);
    if (!ok || !(paper.sizeY > 0.0))
        return fail(QStringLiteral("invalid sizeY attr in [paper]"));
    return true;
}

bool PlotXmlHandler::read(QXmlInputSource& source)
{
    QXmlSimpleReader reader;
    reader.setContentHandler(this);
    reader.setErrorHandler(this);
    const bool ok = reader.parse(&source, false);
    if (!ok && m_errorText.isEmpty())
        m_errorText = QStringLiteral("unreadable XML line:0");
    return ok;
}

bool PlotXmlHandler::readText(const QString& text)
{
    QXmlInputSource source;
    source.setData(text);
    return read(source);
}

bool PlotXmlHandler::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_errorText = file.errorString();
        return false;
    }
    QXmlInputSource source(&file);
    return read(source);
}

} // namespace Plot
} // namespace ZanSystem
