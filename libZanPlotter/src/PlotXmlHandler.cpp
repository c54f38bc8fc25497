/*
 * Runs Qt's SAX reader for the plot data handlers and gives them shared checks and one error text.
 * A derived handler calls beginDocument() first, then enterElement() and leaveElement() in pairs.
 * A refusal goes through fail(), whose false result stops the reader; the reader then fetches the
 * text with errorString() and hands it to fatalError(), which adds the line.
 */
#include "PlotXmlHandler.h"

#include "PlotLimits.h"
#include "PlotPaperInfo.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include <cmath>
#include <limits>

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

// Lets a handler be used again: a read that stopped early leaves its error and its depth behind.
void PlotXmlHandler::beginDocument()
{
    m_errorText.clear();
    m_depth = 0;
}

bool PlotXmlHandler::enterElement()
{
    // Exactly kMaxXmlDepth open elements still pass; the next one is refused.
    if (++m_depth > Limits::kMaxXmlDepth)
        return fail(QStringLiteral("elements nested deeper than %1 levels").arg(Limits::kMaxXmlDepth));
    return true;
}

QString PlotXmlHandler::ownCopy(const QString& text)
{
    if (text.isEmpty())
        return QString();
    QString copy = text;
    copy.squeeze(); // a shared text gets a buffer of exactly its size
    return copy;
}

// A missing attribute and an empty one both give a null string.
QString PlotXmlHandler::value(const QXmlAttributes& attributes, const QString& name)
{
    return ownCopy(attributes.value(name));
}

// "12" gives 12 and "abc" gives 0, both with true; "3000000000" gives false, with value left at 0.
bool PlotXmlHandler::readInt(const QString& text, int& value)
{
    value = 0;
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok, 10);
    if (!ok) {
        // Digits that do not even fit 64 bits are out of range, not "no number".
        static const QRegularExpression digits(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
        return !digits.match(text).hasMatch();
    }
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return false;
    value = int(number);
    return true;
}

double PlotXmlHandler::readNumber(const QString& text, bool* ok)
{
    const double value = text.toDouble(ok);
    if (ok && !std::isfinite(value))
        *ok = false;
    return value;
}

// A missing attribute is refused as well, since empty text is no number. After a refused sizeY,
// paper already holds the new sizeX.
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
    // Keeps the usual form of the error when the reader failed without reporting one.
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
    // Declared before the source, which reads from it and so must go first.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // No line is added, as nothing was parsed.
        m_errorText = file.errorString();
        return false;
    }
    QXmlInputSource source(&file);
    return read(source);
}

} // namespace Plot
} // namespace ZanSystem
