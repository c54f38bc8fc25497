/*
 * Turns the messages of a plot-job service into bytes and back, on three levels. Frames join a
 * command and a payload with a colon and close them with a fixed terminator, which PlotFrameBuffer
 * waits for as bytes arrive. The packets write themselves as XML; on reading, a SAX reader calls
 * back into the packet, which keeps the open element in its members between calls, while the
 * session request has its own DOM reader. Both readers measure the nesting first, without
 * recursion. On the datagram channel a message is cut into numbered chunks, and the reassembler
 * keeps these per sender until the message is whole, on a clock the caller passes in.
 */
#include "PlotWire.h"

#include <QDomDocument>
#include <QDomElement>
#include <QXmlInputSource>
#include <QXmlSimpleReader>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <utility>

namespace ZanSystem {
namespace Vantrel {

namespace {

// The words of a device's type attribute. Both conversions below use them, so a type that is
// written reads back as the same type.
const char* const kPrinterWord = "printer";
const char* const kNetworkWord = "network";
const char* const kPlotterWord = "plotter";

const char* const kParseException = "parse exception";

// Element and attribute names of the packets.
const char* const kInitSessionTag = "initSession";
const char* const kUserNameTag = "username";
const char* const kPasswordHashTag = "passwordHash";
const char* const kAppNameTag = "appName";
const char* const kAppVersionTag = "appVersion";
// This root name, the other two Ret names and deviceList are written but not compared on reading:
// the SAX handlers look for the elements inside and accept any root.
const char* const kInitSessionRetTag = "initSessionRet";
const char* const kResultTag = "result";
const char* const kQueryDeviceListRetTag = "queryDeviceListRet";
const char* const kDeviceListTag = "deviceList";
const char* const kDeviceTag = "device";
const char* const kPaperTag = "paper";
const char* const kFrameSizeTag = "frameSize";
const char* const kSizeTag = "size";
const char* const kMarginsTag = "margins";
const char* const kAddPlotJobRetTag = "addPlotJobRet";
const char* const kServerJobRidTag = "serverJobRID";
const char* const kNameAttr = "name";
const char* const kTypeAttr = "type";
const char* const kBrandAttr = "brand";
const char* const kModelAttr = "model";
const char* const kScaleXAttr = "scalex";
const char* const kScaleYAttr = "scaley";
const char* const kSymbolAttr = "symbol";
const char* const kIsDefaultAttr = "isDefault";
const char* const kTrue = "true";

// Frame rules the writer and the readers share.
const QByteArray& terminator()
{
    // The size is passed because the array also holds the literal's closing NUL, which must not go
    // on the wire. The static is built once, at the first call.
    static const QByteArray bytes(PlotWire::kTerminator, PlotWire::kTerminatorSize);
    return bytes;
}

// For optional attributes: one that is missing, empty or no number gives 0.0 and raises no error.
double readNumber(const QString& text)
{
    bool ok = false;
    const double v = readDouble(QStringRef(&text), ok);
    return ok ? v : 0.0;
}

// Copied with memcpy, so the offset needs no alignment, and in the host's byte order. The caller
// sees to it that four bytes exist at the offset.
void putWord(QByteArray& bytes, int at, quint32 word)
{
    std::memcpy(bytes.data() + at, &word, sizeof word);
}

// The counterpart of putWord. There is no length check here; PlotDatagramHeader::read makes it
// once for all six words.
quint32 wordAt(const QByteArray& bytes, int at)
{
    quint32 word = 0;
    std::memcpy(&word, bytes.constData() + at, sizeof word);
    return word;
}

constexpr int kWordSize = 4; // bytes

// Hands each blank-separated piece that reads as a number to `take`, in
// order, until it answers false; empty pieces and others are skipped.
template <typename Take>
void readNumbers(const QString& text, Take take)
{
    // With the text "1  x 2.5" the callback gets 1 and then 2.5: the double blank makes no empty
    // piece and "x" is passed over. The blank is the one separator.
    const int size = text.size();
    const QChar* data = text.constData();
    int at = 0;
    while (at < size) {
        while (at < size && data[at] == QLatin1Char(' '))
            ++at;
        const int start = at;
        while (at < size && data[at] != QLatin1Char(' '))
            ++at;
        // Reached when the text ends in blanks, or is nothing but blanks: no piece is left to
        // read.
        if (at == start)
            break;
        bool ok = false;
        // The piece is a view into the text, so no string is built for each number.
        const double v = readDouble(QStringRef(&text, start, at - start), ok);
        if (ok && !take(v))
            return;
    }
}

// The first `count` numbers of a list into `out`; false when it has fewer.
bool readFirstNumbers(const QString& text, double* out, int count)
{
    // Expects a count of at least 1. The callback answers false as soon as the last place is
    // filled, which keeps the index inside the array. "210 297 5" with a count of 2 gives 210 and
    // 297 and leaves the 5 unread; too short a list leaves the array partly filled.
    int found = 0;
    readNumbers(text, [&](double v) {
        out[found++] = v;
        return found < count;
    });
    return found == count;
}

// The one rule of the first colon; `text(from, count)` makes a piece.
template <typename Text>
void splitMessage(int colon, int size, Text text, QString& command, QString& payload)
{
    // Tested before the colon-first case, so a lone ":" is a command. "A:" stays whole, colon
    // included, and so does a text without a colon or an empty one.
    if (colon < 0 || colon == size - 1) {
        command = text(0, size);
    } else if (colon == 0) {
        // ":B" becomes the payload with its colon; the command is left as the caller set it.
        payload = text(0, size);
    } else {
        // In "INIT_SESSION:<x/>" the colon is at 12 and the size is 17: the command takes 12
        // characters, the payload 4 from position 13.
        command = text(0, colon);
        payload = text(colon + 1, size - colon - 1);
    }
}

} // namespace

// Rounded to six significant digits, so a value need not read back exactly: 1234567 is written as
// "1.23457e+06".
QString numberToString(double value)
{
    return QString::number(value, 'g', PlotWire::kNumberDigits);
}

double readDouble(const QStringRef& text, bool& ok)
{
    constexpr int kShortText = 64; // characters
    const int size = text.size();
    // Empty texts, and those of 64 characters or more, skip the short way. So does a leading plus
    // sign, which from_chars does not accept.
    if (size > 0 && size < kShortText && text.at(0) != QLatin1Char('+')) {
        char bytes[kShortText];
        int i = 0;
        for (; i < size; ++i) {
            const ushort c = text.at(i).unicode();
            if (c > 0x7F)
                break;
            bytes[i] = char(c);
        }
        double value = 0.0;
        if (i == size) {
            const std::from_chars_result r = std::from_chars(bytes, bytes + size, value);
            // The end pointer matters as much as the error code: for "12abc" from_chars succeeds
            // with 12 but stops after two characters, and the text must not pass as a number.
            if (r.ec == std::errc() && r.ptr == bytes + size) {
                ok = true;
                return value;
            }
        }
    }
    return text.toDouble(&ok);
}

// One blank between numbers and none at the ends: 210 and 297 give "210 297". An empty list gives
// an empty text.
QString doubleListToString(const QList<double>& values)
{
    QString text;
    for (int i = 0; i < values.size(); ++i) {
        if (i)
            text += QLatin1Char(' ');
        text += numberToString(values.at(i));
    }
    return text;
}

// Pieces that are no numbers leave no gap, so later values move up: "1 a 2" gives two values, 1
// and 2.
QList<double> stringToDoubleList(const QString& text)
{
    QList<double> values;
    readNumbers(text, [&values](double v) {
        values << v;
        return true;
    });
    return values;
}

QString plotDeviceTypeToString(PlotDeviceType type)
{
    switch (type) {
    case PlotDevicePrinterType:
        return QLatin1String(kPrinterWord);
    case PlotDeviceNetworkType:
        return QLatin1String(kNetworkWord);
    // Any other value is written as a plotter, which is also what the reverse conversion falls
    // back to.
    default:
        return QLatin1String(kPlotterWord);
    }
}

// The comparison is exact and case-sensitive. An empty text, as from a missing attribute, or an
// unknown word gives the plotter type.
PlotDeviceType stringToPlotDeviceType(const QString& text)
{
    if (text == QLatin1String(kNetworkWord))
        return PlotDeviceNetworkType;
    if (text == QLatin1String(kPrinterWord))
        return PlotDevicePrinterType;
    return PlotDevicePlotterType;
}

// The command must hold no colon, because the receiver splits at the first one. Colons in the
// payload do no harm.
QByteArray encodeFrame(const QString& command, const QString& payload)
{
    QByteArray bytes = command.toUtf8();
    // Without a payload the colon is left out too: "ADD_PLOT_JOB" alone makes a frame of 12 + 26 =
    // 38 bytes.
    if (!payload.isEmpty()) {
        const QByteArray body = payload.toUtf8();
        bytes.reserve(bytes.size() + 1 + body.size() + PlotWire::kTerminatorSize);
        bytes += ':';
        bytes += body;
    }
    bytes += terminator();
    return bytes;
}

// The same split as in PlotFrameBuffer::decode, on text instead of bytes. Both go through
// splitMessage, so a change of the rule belongs there.
void breakProtocolString(const QString& message, QString& command, QString& payload)
{
    splitMessage(message.indexOf(QLatin1Char(':')), message.size(),
                 [&message](int from, int count) { return message.mid(from, count); }, command, payload);
}

bool PlotFrameBuffer::append(const QByteArray& bytes)
{
    m_bytes += bytes;
    // The test runs on all bytes gathered so far, so a terminator that arrives in two parts is
    // still found. It counts only as the very end of the bytes.
    if (m_bytes.endsWith(terminator())) {
        m_bytes.chop(PlotWire::kTerminatorSize);
        m_complete = true;
    }
    return m_complete;
}

void PlotFrameBuffer::clear()
{
    // Needed before the next frame: append does not take m_complete back by itself, and new bytes
    // would be added behind the old ones.
    m_bytes.clear();
    m_complete = false;
}

void PlotFrameBuffer::decode(QString& command, QString& payload) const
{
    // splitMessage may set just one of the two, so both are emptied first and no text of an
    // earlier frame stays behind.
    command.clear();
    payload.clear();
    // Split on the bytes: no UTF-8 sequence holds a ':' byte, so the first
    // one is the text's first colon, and a long payload is decoded once.
    const int nul = m_bytes.indexOf('\0');
    // Bytes from the first NUL on are ignored, and a colon behind it is not seen either.
    const int size = nul < 0 ? m_bytes.size() : nul;
    const char* data = m_bytes.constData();
    const char* found = static_cast<const char*>(std::memchr(data, ':', size_t(size)));
    splitMessage(found ? int(found - data) : -1, size,
                 [data](int from, int count) { return QString::fromUtf8(data + from, count); }, command, payload);
}

QString AbstractPlotNetworkPacket::errorString() const
{
    // The reader asks for this text when a handler method has returned false, so a handler has to
    // record its reason before it returns.
    return m_errorString;
}

bool AbstractPlotNetworkPacket::error(const QXmlParseException& exception)
{
    // Returning false ends the reading, so an error the reader could recover from is treated as
    // final too.
    m_errorString = exception.message();
    return false;
}

bool AbstractPlotNetworkPacket::fatalError(const QXmlParseException& exception)
{
    // A handler that stopped the reading is reported back here with its own text.
    if (m_errorString.isEmpty())
        m_errorString = exception.message();
    return false;
}

QString AbstractPlotNetworkPacket::toXmlString() const
{
    // No start of document is written, so the text begins with the packet's root element and has
    // no XML declaration.
    QString text;
    QXmlStreamWriter writer(&text);
    toXml(writer);
    return text;
}

namespace {

// The nesting of a text by its tags alone, as a recursive reader that
// accepts more than QXmlStreamReader meets them: comments, CDATA sections,
// processing instructions and declarations are skipped, quoted attribute
// values too, and each start tag not closed by "/>" goes one level down.
bool tagDepthWithin(const QString& xml, int limit)
{
    // Without an end marker the skip goes to the end of the text, which also ends the main loop.
    const auto skipPast = [&xml](int from, const QString& end) {
        const int at = xml.indexOf(end, from);
        return at < 0 ? xml.size() : at + end.size();
    };
    int depth = 0;
    int i = 0;
    while (i < xml.size()) {
        if (xml.at(i) != QLatin1Char('<')) {
            ++i;
            continue;
        }
        // A '<' as the last character has no successor; the null character then matches none of
        // the special cases and it counts as a start tag.
        const QChar next = i + 1 < xml.size() ? xml.at(i + 1) : QChar();
        // Comments and CDATA sections are tested before the general "<!" case, which would stop at
        // the first '>' inside them and count the rest of their content as tags.
        if (xml.midRef(i, 4) == QLatin1String("<!--")) {
            i = skipPast(i + 4, QStringLiteral("-->"));
        } else if (xml.midRef(i, 9) == QLatin1String("<![CDATA[")) {
            i = skipPast(i + 9, QStringLiteral("]]>"));
        } else if (next == QLatin1Char('?')) {
            i = skipPast(i + 2, QStringLiteral("?>"));
        } else if (next == QLatin1Char('!')) {
            i = skipPast(i + 2, QStringLiteral(">"));
        } else if (next == QLatin1Char('/')) {
            // Held at 0, because surplus end tags would otherwise push the depth below zero and
            // let later start tags nest deeper than the limit.
            depth = std::max(0, depth - 1);
            i = skipPast(i + 2, QStringLiteral(">"));
        } else {
            // Checked as soon as the tag opens: with a limit of 2, "<a><b><c>" is refused at c. A
            // self-closing tag counts at its own level as well, and is taken back at its end.
            if (++depth > limit)
                return false;
            QChar quote;
            for (++i; i < xml.size(); ++i) {
                const QChar c = xml.at(i);
                if (!quote.isNull()) {
                    if (c == quote)
                        quote = QChar();
                } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                    quote = c;
                } else if (c == QLatin1Char('>')) {
                    // Reached outside quotes, so a '>' or "/>" inside an attribute value neither
                    // ends the tag nor closes it.
                    if (xml.at(i - 1) == QLatin1Char('/'))
                        --depth;
                    ++i;
                    break;
                }
            }
        }
    }
    return true;
}

} // namespace

bool xmlDepthWithin(const QString& xml, int limit)
{
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // With the default limit of 256, the start tag that opens level 257 ends the check.
            if (++depth > limit)
                return false;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // A text that merely breaks off has been read to its end, so its depth is known. That it is
    // incomplete is for the real reader to report.
    if (!reader.hasError() || reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return true;
    // The stream reader stopped at a fault the other readers may pass
    // (a control character, say): what follows counts too. Entities
    // declared in such a text could nest beyond what its tags show.
    return !xml.contains(QLatin1String("<!ENTITY")) && tagDepthWithin(xml, limit);
}

QString AbstractPlotNetworkPacket::parseXml(const QString& xml)
{
    // The SAX reader has not run at this point, so startDocument was not called and the packet's
    // fields keep the values they had.
    if (!xmlDepthWithin(xml))
        return m_errorString = QLatin1String(PlotWire::kTooDeep);
    try {
        QXmlInputSource source;
        source.setData(xml);
        QXmlSimpleReader reader;
        // The packet is its own handler: startDocument, startElement, characters and endElement
        // are called on this object from inside parse.
        reader.setContentHandler(this);
        reader.setErrorHandler(this);
        // The general text is used when the reading failed and no handler left a more exact
        // reason.
        if (!reader.parse(&source, false) && m_errorString.isEmpty())
            m_errorString = QLatin1String(kParseException);
    } catch (const std::exception&) {
        m_errorString = QLatin1String(kParseException);
    }
    return m_errorString;
}

bool AbstractPlotNetworkPacket::fail(const char* text)
{
    // Returns false so that a handler can record and stop in one statement, "return fail(...)".
    // fatalError then finds the text set and leaves it alone.
    m_errorString = QLatin1String(text);
    return false;
}

void AbstractPlotNetworkPacket::writeTextElement(QXmlStreamWriter& writer, const char* name, const QString& text)
{
    // Start, text and end, so that an empty value is an empty element, not a short one.
    writer.writeStartElement(QLatin1String(name));
    // writeCharacters escapes '<' and '&', so a value may hold any markup characters.
    writer.writeCharacters(text);
    writer.writeEndElement();
}

// --- initSession -----------------------------------------------------------

bool PlotNetworkInitSession::startDocument()
{
    userName.clear();
    passwordHash.clear();
    appName.clear();
    appVersion.clear();
    m_element.clear();
    return true;
}

bool PlotNetworkInitSession::startElement(const QString&, const QString& localName, const QString&,
                                          const QXmlAttributes&)
{
    // Just the name of the element opened last is kept, not its level, so a field's element is
    // recognised at any depth.
    m_element = localName;
    return true;
}

bool PlotNetworkInitSession::endElement(const QString&, const QString&, const QString&)
{
    // Text between elements, such as line breaks and indentation, now meets an empty name and is
    // not taken for a value.
    m_element.clear();
    return true;
}

bool PlotNetworkInitSession::characters(const QString& text)
{
    if (m_element == QLatin1String(kUserNameTag))
        userName = text;
    else if (m_element == QLatin1String(kPasswordHashTag))
        passwordHash = text;
    else if (m_element == QLatin1String(kAppNameTag))
        appName = text;
    else if (m_element == QLatin1String(kAppVersionTag))
        appVersion = text;
    return true;
}

void PlotNetworkInitSession::toXml(QXmlStreamWriter& writer) const
{
    // The four children are written even when their values are empty. Their order does not matter
    // to the reader below, which finds them by name.
    writer.writeStartElement(QLatin1String(kInitSessionTag));
    writeTextElement(writer, kUserNameTag, userName);
    writeTextElement(writer, kPasswordHashTag, passwordHash);
    writeTextElement(writer, kAppNameTag, appName);
    writeTextElement(writer, kAppVersionTag, appVersion);
    writer.writeEndElement();
}

// Hides the base's parseXml, which is not virtual: a call through a base reference or pointer runs
// the SAX reader instead of this one.
QString PlotNetworkInitSession::parseXml(const QString& xml)
{
    userName.clear();
    passwordHash.clear();
    appName.clear();
    appVersion.clear();
    // Too deep a text reads as a malformed one: empty values.
    if (!xmlDepthWithin(xml))
        return m_errorString;
    try {
        QDomDocument document;
        // A malformed text or a foreign root records no reason here, so the caller has to look at
        // the values and not at the returned text.
        if (!document.setContent(xml))
            return m_errorString;
        const QDomElement root = document.documentElement();
        if (root.tagName() != QLatin1String(kInitSessionTag))
            return m_errorString;
        // A missing child is a null element whose text is empty, so an absent field and an empty
        // one read the same.
        userName = root.firstChildElement(QLatin1String(kUserNameTag)).text();
        passwordHash = root.firstChildElement(QLatin1String(kPasswordHashTag)).text();
        appName = root.firstChildElement(QLatin1String(kAppNameTag)).text();
        appVersion = root.firstChildElement(QLatin1String(kAppVersionTag)).text();
    } catch (const std::exception&) {
        m_errorString = QLatin1String(kParseException);
    }
    return m_errorString;
}

// --- initSessionRet --------------------------------------------------------

bool PlotNetworkInitSessionRet::startDocument()
{
    result.clear();
    m_element.clear();
    return true;
}

bool PlotNetworkInitSessionRet::startElement(const QString&, const QString& localName, const QString&,
                                             const QXmlAttributes&)
{
    m_element = localName;
    return true;
}

bool PlotNetworkInitSessionRet::endElement(const QString&, const QString&, const QString&)
{
    // As in the session request, this keeps the text after an end tag out of the result.
    m_element.clear();
    return true;
}

bool PlotNetworkInitSessionRet::characters(const QString& text)
{
    if (m_element == QLatin1String(kResultTag))
        result = text;
    return true;
}

void PlotNetworkInitSessionRet::toXml(QXmlStreamWriter& writer) const
{
    writer.writeStartElement(QLatin1String(kInitSessionRetTag));
    writeTextElement(writer, kResultTag, result);
    writer.writeEndElement();
}

// --- queryDeviceListRet ----------------------------------------------------

bool PlotNetworkQueryDeviceListRet::startDocument()
{
    // The flags need the reset as much as the values do: a reading that stopped inside a device
    // leaves m_inDevice set, and the next text's first device would be refused as nested.
    result.clear();
    deviceList.clear();
    m_textElement = NoText;
    m_text.clear();
    m_inDevice = false;
    m_inPaper = false;
    m_paperSized = false;
    return true;
}

bool PlotNetworkQueryDeviceListRet::startElement(const QString&, const QString& localName, const QString&,
                                                 const QXmlAttributes& attributes)
{
    // Drops the text an enclosing element had before this child, so the text taken at an end tag
    // belongs to an element without children after it.
    m_text.clear();
    m_textElement = NoText;
    // Most frequent first: every paper has a size and margins.
    if (localName == QLatin1String(kSizeTag)) {
        m_textElement = SizeText;
    } else if (localName == QLatin1String(kMarginsTag)) {
        m_textElement = MarginsText;
    } else if (localName == QLatin1String(kPaperTag)) {
        if (m_inPaper)
            return fail("paper inside [paper]");
        m_inPaper = true;
        m_paperSized = false;
        // A fresh record, so that nothing of the previous paper shows through when this one has no
        // margins element.
        m_paper = PlotPaperInfo();
        m_paper.symbol = attributes.value(QLatin1String(kSymbolAttr));
        if (m_paper.symbol.isEmpty())
            return fail("missing symbol attr in [paper]");
        // The paper is appended at its end tag, so the current count is the index it will get: 2
        // when two papers are stored. If several are marked, the last one counts.
        if (attributes.value(QLatin1String(kIsDefaultAttr)) == QLatin1String(kTrue))
            m_device.currentPaperIndex = m_device.papers.size();
    } else if (localName == QLatin1String(kFrameSizeTag)) {
        m_textElement = FrameSizeText;
    } else if (localName == QLatin1String(kDeviceTag)) {
        if (m_inDevice)
            return fail("device inside [device]");
        m_inDevice = true;
        m_device = PlotDeviceInfo();
        // Values for what the text may leave out: no frame limit, and -1 for no default paper yet,
        // which the end of the device settles.
        m_device.frameSize = -1.0;
        m_device.currentPaperIndex = -1;
        m_device.type = PlotDevicePlotterType;
        m_device.isRemote = true;
        m_device.name = attributes.value(QLatin1String(kNameAttr));
        if (m_device.name.isEmpty())
            return fail("missing name attr in [device]");
        m_device.type = stringToPlotDeviceType(attributes.value(QLatin1String(kTypeAttr)));
        m_device.brand = attributes.value(QLatin1String(kBrandAttr));
        m_device.model = attributes.value(QLatin1String(kModelAttr));
        m_device.scaleX = readNumber(attributes.value(QLatin1String(kScaleXAttr)));
        m_device.scaleY = readNumber(attributes.value(QLatin1String(kScaleYAttr)));
    } else if (localName == QLatin1String(kResultTag)) {
        m_textElement = ResultText;
    }
    return true;
}

bool PlotNetworkQueryDeviceListRet::characters(const QString& text)
{
    // Gathered until the element ends, so that text the reader hands over in
    // pieces is read whole.
    if (m_textElement == NoText)
        return true;
    // The first piece is assigned, which shares its data through QString's implicit sharing;
    // copying starts when a second piece arrives.
    if (m_text.isEmpty())
        m_text = text;
    else
        m_text += text;
    return true;
}

bool PlotNetworkQueryDeviceListRet::takeText()
{
    // Runs at each end tag, before the state is cleared. For an element that had children the kind
    // is already NoText, reset by the last child's end, so nothing is taken twice.
    switch (m_textElement) {
    case NoText:
        break;
    case ResultText:
        result = m_text;
        break;
    case FrameSizeText:
        if (m_text == QLatin1String(PlotWire::kUnlimited)) {
            m_device.frameSize = -1.0;
        } else {
            bool ok = false;
            // "841.5" becomes a limit of 841.5, while "0" and negative numbers become -1. A text
            // that is no number stops the reading.
            const double v = readDouble(QStringRef(&m_text), ok);
            if (!ok)
                return fail("invalid frameSize");
            // No frame limit, as "unlimited" says it and as it is written back.
            m_device.frameSize = v > 0.0 ? v : -1.0;
        }
        break;
    case SizeText: {
        // Read into a local array first, so a list that is too short does not leave the paper half
        // changed.
        double v[2];
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // values. The test covers the second number alone.
        if (!readFirstNumbers(m_text, v, 2) || !(v[1] > 0.0))
            return fail("invalid paper size");
        m_paper.sizeX = v[0];
        m_paper.sizeY = v[1];
        m_paperSized = true;
        break;
    }
    case MarginsText: {
        double v[4];
        if (!readFirstNumbers(m_text, v, 4))
            return fail("invalid paper margins");
        // The order on the wire is left, top, right, bottom: "3 5 7 9" gives left 3 and bottom 9.
        // toXml has to write the same order.
        m_paper.marginLeft = v[0];
        m_paper.marginTop = v[1];
        m_paper.marginRight = v[2];
        m_paper.marginBottom = v[3];
        break;
    }
    }
    return true;
}

bool PlotNetworkQueryDeviceListRet::endElement(const QString&, const QString& localName, const QString&)
{
    // Must come before the two lines that empty the text and its kind, and before a paper or
    // device is stored.
    if (!takeText())
        return false;
    m_text.clear();
    m_textElement = NoText;
    if (localName == QLatin1String(kPaperTag)) {
        m_inPaper = false;
        // Without a size it would be a paper of 0 x 0, which is no paper.
        if (!m_paperSized)
            return fail("invalid paper size");
        m_device.papers.append(m_paper);
    } else if (localName == QLatin1String(kDeviceTag)) {
        m_inDevice = false;
        // A device without papers is left out of the list without an error; toXml skips such
        // devices in the same way.
        if (m_device.papers.isEmpty())
            return true;
        // With no paper marked the index is still -1 and the first paper becomes the default. Each
        // stored device therefore has an index that fits its papers.
        if (m_device.currentPaperIndex < 0 || m_device.currentPaperIndex >= m_device.papers.size())
            m_device.currentPaperIndex = 0;
        // Handed over, not copied: the next device starts afresh anyway.
        deviceList.append(PlotDeviceInfo());
        std::swap(deviceList.last(), m_device);
    }
    return true;
}

void PlotNetworkQueryDeviceListRet::toXml(QXmlStreamWriter& writer) const
{
    writer.writeStartElement(QLatin1String(kQueryDeviceListRetTag));
    writeTextElement(writer, kResultTag, result);
    writer.writeStartElement(QLatin1String(kDeviceListTag));
    for (const PlotDeviceInfo& device : deviceList) {
        if (device.papers.isEmpty())
            continue;
        writer.writeStartElement(QLatin1String(kDeviceTag));
        writer.writeAttribute(QLatin1String(kNameAttr), device.name);
        writer.writeAttribute(QLatin1String(kTypeAttr), plotDeviceTypeToString(device.type));
        writer.writeAttribute(QLatin1String(kBrandAttr), device.brand);
        writer.writeAttribute(QLatin1String(kModelAttr), device.model);
        writer.writeAttribute(QLatin1String(kScaleXAttr), numberToString(device.scaleX));
        writer.writeAttribute(QLatin1String(kScaleYAttr), numberToString(device.scaleY));
        // Zero and negative limits are written as the word, which takeText reads back as -1.
        writeTextElement(writer, kFrameSizeTag,
                         device.frameSize <= 0.0 ? QString::fromLatin1(PlotWire::kUnlimited)
                                                 : numberToString(device.frameSize));
        for (int i = 0; i < device.papers.size(); ++i) {
            const PlotPaperInfo& paper = device.papers.at(i);
            writer.writeStartElement(QLatin1String(kPaperTag));
            writer.writeAttribute(QLatin1String(kSymbolAttr), paper.symbol);
            // An index outside the list marks no paper, and the reader then chooses the first.
            if (i == device.currentPaperIndex)
                writer.writeAttribute(QLatin1String(kIsDefaultAttr), QLatin1String(kTrue));
            writeTextElement(writer, kSizeTag, doubleListToString({paper.sizeX, paper.sizeY}));
            writeTextElement(writer, kMarginsTag,
                             doubleListToString({paper.marginLeft, paper.marginTop, paper.marginRight,
                                                 paper.marginBottom}));
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndElement();
}

// --- addPlotJobRet ---------------------------------------------------------

bool PlotNetworkAddPlotJobRet::startDocument()
{
    // Both values start afresh, so a text without the element for the job number leaves it at 0.
    result.clear();
    serverJobRID = 0;
    m_element.clear();
    m_text.clear();
    return true;
}

bool PlotNetworkAddPlotJobRet::startElement(const QString&, const QString& localName, const QString&,
                                            const QXmlAttributes&)
{
    m_element = localName;
    m_text.clear();
    return true;
}

bool PlotNetworkAddPlotJobRet::characters(const QString& text)
{
    // The name is empty between elements, so white space there is not gathered. Text that comes in
    // pieces is joined and evaluated at the end tag.
    if (!m_element.isEmpty())
        m_text += text;
    return true;
}

bool PlotNetworkAddPlotJobRet::endElement(const QString&, const QString&, const QString&)
{
    if (m_element == QLatin1String(kResultTag)) {
        result = m_text;
    } else if (m_element == QLatin1String(kServerJobRidTag)) {
        bool ok = false;
        // Only a decimal number that fits 32 bits with sign is accepted: "2147483647" passes,
        // while "2147483648" and an empty element stop the reading.
        const int v = m_text.toInt(&ok, 10);
        if (!ok)
            return fail("invalid server job rid");
        serverJobRID = v;
    }
    m_element.clear();
    m_text.clear();
    return true;
}

void PlotNetworkAddPlotJobRet::toXml(QXmlStreamWriter& writer) const
{
    writer.writeStartElement(QLatin1String(kAddPlotJobRetTag));
    writeTextElement(writer, kResultTag, result);
    writeTextElement(writer, kServerJobRidTag, QString::number(serverJobRID));
    writer.writeEndElement();
}

// --- datagrams -------------------------------------------------------------

bool PlotDatagramHeader::read(const QByteArray& datagram, PlotDatagramHeader& header)
{
    if (datagram.size() < PlotWire::kHeaderSize)
        return false;
    // The words lie at bytes 0, 4, 8, 12, 16 and 20, in the order toBytes writes them, so the two
    // lists must change together. Bytes from 24 on are the payload and are left to the caller.
    header.kind = wordAt(datagram, 0 * kWordSize);
    header.totalSize = wordAt(datagram, 1 * kWordSize);
    header.chunkCount = wordAt(datagram, 2 * kWordSize);
    header.chunkIndex = wordAt(datagram, 3 * kWordSize);
    header.token = wordAt(datagram, 4 * kWordSize);
    header.reserved = wordAt(datagram, 5 * kWordSize);
    return true;
}

QByteArray PlotDatagramHeader::toBytes() const
{
    // Made at full size first, because putWord overwrites bytes in place and does not extend the
    // array.
    QByteArray bytes(PlotWire::kHeaderSize, '\0');
    putWord(bytes, 0 * kWordSize, kind);
    putWord(bytes, 1 * kWordSize, totalSize);
    putWord(bytes, 2 * kWordSize, chunkCount);
    putWord(bytes, 3 * kWordSize, chunkIndex);
    putWord(bytes, 4 * kWordSize, token);
    putWord(bytes, 5 * kWordSize, reserved);
    return bytes;
}

quint32 PlotDatagramCodec::chunkCount(quint32 totalSize)
{
    // 1000 bytes need one chunk, 1001 two and 2500 three. Subtracting first avoids the overflow
    // that adding 999 would cause near the top of the 32-bit range; zero is set apart because 0 -
    // 1 would wrap.
    return totalSize == 0 ? 0 : (totalSize - 1) / PlotWire::kChunkSize + 1;
}

QByteArray PlotDatagramCodec::dataDatagram(const QByteArray& message, quint32 index, quint32 token)
{
    PlotDatagramHeader header;
    header.kind = PlotWire::kDataKind;
    header.totalSize = quint32(message.size());
    header.chunkCount = chunkCount(header.totalSize);
    header.chunkIndex = index;
    header.token = token;
    // Computed in 64 bits, as a large index times 1000 can exceed 32 bits. For 2500 bytes and
    // index 2 it is 2000, and the datagram has 24 + 500 bytes.
    const qint64 from = qint64(index) * PlotWire::kChunkSize;
    QByteArray bytes = header.toBytes();
    // An index past the end gives the bare header; mid itself shortens the last chunk.
    if (from < message.size())
        bytes += message.mid(int(from), PlotWire::kChunkSize);
    return bytes;
}

QByteArray PlotDatagramCodec::acknowledgement(const PlotDatagramHeader& header)
{
    // Sizes, index and token go back unchanged, so the sender can tell which datagram is
    // acknowledged.
    PlotDatagramHeader ack = header;
    ack.kind = PlotWire::kAckKind;
    return ack.toBytes();
}

bool PlotDatagramCodec::isKeepAlive(const QByteArray& datagram)
{
    // The text may stand anywhere in the first 64 bytes, and the limit keeps the search short for
    // full datagrams.
    return datagram.left(PlotWire::kKeepAliveScan).contains(PlotWire::kKeepAlive);
}

QByteArray PlotDatagramCodec::senderKey(quint32 ipv4, quint16 port)
{
    // Address 2130706433 and port 5000 give "ip:[2130706433], port:[5000]". The port is part of
    // the key, so two programs on one host count as two senders.
    return QStringLiteral("ip:[%1], port:[%2]").arg(ipv4).arg(port).toUtf8();
}

PlotDatagramReassembler::PlotDatagramReassembler(quint32 maxMessageSize, qint64 lifetimeMs)
    : m_maxMessageSize(maxMessageSize), m_lifetimeMs(lifetimeMs)
{
}

void PlotDatagramReassembler::expire(qint64 nowMs)
{
    // Runs only from add, so pendingCount may still include outdated messages until the next chunk
    // of any sender arrives. erase returns the following entry, hence the step forward in the
    // other branch alone.
    for (auto it = m_partials.begin(); it != m_partials.end();) {
        // Strictly greater: with a lifetime of 60000, a message last touched at 1000 is still
        // there at 61000 and goes at 61001.
        if (nowMs - it->lastMs > m_lifetimeMs)
            it = m_partials.erase(it);
        else
            ++it;
    }
    for (auto it = m_completed.begin(); it != m_completed.end();) {
        if (nowMs - it->atMs > m_lifetimeMs)
            it = m_completed.erase(it);
        else
            ++it;
    }
}

PlotDatagramReassembler::Outcome PlotDatagramReassembler::add(const QByteArray& sender,
                                                              const PlotDatagramHeader& header,
                                                              const QByteArray& payload, qint64 nowMs,
                                                              QByteArray& message)
{
    // Done first, so that this chunk cannot join a message whose time has run out.
    expire(nowMs);
    // The header has to agree with itself before anything is stored. The index check also
    // guarantees that the chunk starts inside the message, which the subtraction below relies on.
    if (header.kind != PlotWire::kDataKind || header.totalSize == 0 || header.totalSize > m_maxMessageSize
        || header.chunkCount != PlotDatagramCodec::chunkCount(header.totalSize)
        || header.chunkIndex >= header.chunkCount)
        return Refused;
    const quint64 from = quint64(header.chunkIndex) * PlotWire::kChunkSize;
    // For a total of 2500 the chunks 0 and 1 must have 1000 bytes and chunk 2 must have 500. Every
    // other payload size is refused.
    const quint64 expected = qMin<quint64>(PlotWire::kChunkSize, header.totalSize - from);
    if (quint64(payload.size()) != expected)
        return Refused;
    // A message of one chunk needs no gathering and leaves no record, so the same datagram sent
    // again is Complete again.
    if (header.chunkCount == 1) {
        message = payload;
        return Complete;
    }

    auto it = m_partials.find(sender);
    if (it == m_partials.end() && header.chunkIndex + 1 == header.chunkCount) {
        // Stop-and-wait senders send chunk 0 first, so this is the last
        // chunk again: gathered, it would end the sender's next message.
        const auto done = m_completed.constFind(sender);
        if (done != m_completed.constEnd() && done->totalSize == header.totalSize && done->lastChunk == payload)
            return Pending;
    }
    // A sender has at most one unfinished message, and messages are told apart by total size and
    // chunk count; the token is not compared. A difference drops the earlier chunks, and this one
    // opens a new entry.
    if (it != m_partials.end() && (it->totalSize != header.totalSize || it->chunkCount != header.chunkCount)) {
        // The sender gave up on its earlier message and started another.
        m_partials.erase(it);
        it = m_partials.end();
    }
    if (it == m_partials.end()) {
        Partial partial;
        partial.totalSize = header.totalSize;
        partial.chunkCount = header.chunkCount;
        it = m_partials.insert(sender, partial);
    }
    // Set before the test for repeats, so a chunk sent again also extends the life of the message.
    it->lastMs = nowMs;
    const auto held = it->chunks.constFind(header.chunkIndex);
    if (held != it->chunks.constEnd()) {
        if (*held == payload)
            return Pending;
        // Other bytes in a place already filled: the sender gave up on that
        // message and began another. It sends in order, so what it sent
        // before this place matched; what lies from here on is stale.
        for (auto stale = it->chunks.begin(); stale != it->chunks.end();) {
            // With chunks 0 to 3 held and other bytes arriving for 1, the chunks 1, 2 and 3 go and
            // 0 stays; the new chunk 1 is stored after the loop.
            if (stale.key() >= header.chunkIndex)
                stale = it->chunks.erase(stale);
            else
                ++stale;
        }
    }
    it->chunks.insert(header.chunkIndex, payload);
    // The indices are distinct and each is below chunkCount, so as many chunks as chunkCount means
    // that none is missing.
    if (quint32(it->chunks.size()) < it->chunkCount)
        return Pending;

    message.clear();
    message.reserve(int(it->totalSize));
    // Joined by index, because a QHash keeps no order of its own.
    for (quint32 i = 0; i < it->chunkCount; ++i)
        message += it->chunks.value(i);
    // Must precede the erase, since it reads from the entry. It replaces the sender's earlier
    // record, and the next resend of the last chunk is recognised by it until it expires.
    m_completed.insert(sender, Completed{it->totalSize, it->chunks.value(it->chunkCount - 1), nowMs});
    m_partials.erase(it);
    return Complete;
}

} // namespace Vantrel
} // namespace ZanSystem
