#pragma once

#include <QString>
#include <QXmlDefaultHandler>

namespace ZanSystem {

struct PlotPaperInfo;

namespace Plot {

// Common ground of the SAX readers of plot data: one error text per read,
// and every refusal, whether it came from the handler or from the XML
// reader, ends in " line:" and the line where the reader stopped.
class PlotXmlHandler : public QXmlDefaultHandler
{
public:
    QString errorString() const override;
    bool error(const QXmlParseException& exception) override;
    bool fatalError(const QXmlParseException& exception) override;

    // Runs a QXmlSimpleReader over the text or the file with this handler
    // as content and error handler; false with errorString() on failure.
    bool readText(const QString& text);
    bool readFile(const QString& path);

    // An attribute's text in a buffer of its own. The reader hands out its
    // values in buffers as large as the longest text it met, so a name kept
    // as given would hold kilobytes.
    static QString value(const QXmlAttributes& attributes, const QString& name);
    static QString ownCopy(const QString& text);

    // A decimal integer: 0 for a text that is no integer, false for one that
    // does not fit an int (refused, never wrapped).
    static bool readInt(const QString& text, int& value);

    // A number as QString::toDouble reads it; infinities and NaN do not read.
    static double readNumber(const QString& text, bool* ok = nullptr);

protected:
    // Stores the message and returns false, to stop the read.
    bool fail(const QString& message);
    // Called by startDocument: no error, no open element.
    void beginDocument();
    // Called first by startElement and endElement: refuses elements nested
    // deeper than the reader's stack can take.
    bool enterElement();
    void leaveElement() { --m_depth; }
    // The length ("unlimited" is -1, 0 refused) and width (above 0) of a
    // paper element, as every plot file writes them.
    bool readPaperSize(const QXmlAttributes& attributes, PlotPaperInfo& paper);

private:
    bool read(class QXmlInputSource& source);
    QString m_errorText;
    int m_depth = 0;
};

} // namespace Plot
} // namespace ZanSystem
