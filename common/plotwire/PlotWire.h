#pragma once

#include "PlotDeviceInfo.h"
#include "ZanTypes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QXmlDefaultHandler>
#include <QXmlStreamWriter>

namespace ZanSystem {
namespace Vantrel {

// Everything both ends of the plot-job service must agree on.
namespace PlotWire {
// Every frame ends with these 26 bytes; there is no length field.
constexpr char kTerminator[] = "3l-y76-63-q82a8rq3y-a20792";
constexpr int kTerminatorSize = 26; // bytes

constexpr char kInitSession[] = "INIT_SESSION";
constexpr char kInitSessionRet[] = "INIT_SESSION_RET";
constexpr char kQueryDeviceList[] = "QUERY_DEVICE_LIST";
constexpr char kQueryDeviceRet[] = "QUERY_DEVICE_RET";
constexpr char kAddPlotJob[] = "ADD_PLOT_JOB";
constexpr char kAddPlotJobRet[] = "ADD_PLOT_JOB_RET";
constexpr char kInvalidRequest[] = "INVALID_REQUEST";

constexpr char kResultOk[] = "OK";
constexpr char kResultAuthFailed[] = "AUTH_FAILED";
constexpr char kResultInvalidFormat[] = "INVALID_FORMAT";
constexpr char kResultDeviceNotAvaliable[] = "DEVICE_NOT_AVALIABLE";
constexpr char kResultPaperNotAvaliable[] = "PAPER_NOT_AVALIABLE";
constexpr char kResultUnknownError[] = "UNKNOWN_ERROR";

constexpr char kUnlimited[] = "unlimited";
constexpr int kNumberDigits = 6; // significant digits of every number on the wire

// Datagram channel.
constexpr quint32 kDataKind = 0x1111;
constexpr quint32 kAckKind = 0x2222;
constexpr int kHeaderSize = 24;          // bytes: six 32-bit words
constexpr int kChunkSize = 1000;         // bytes of message per datagram
constexpr int kKeepAliveScan = 64;       // bytes searched for the keep-alive text
constexpr char kKeepAlive[] = "mermzvpuedradhnrfz";
constexpr quint32 kMaxMessageSize = 512u * 1024u * 1024u; // bytes; larger totals are refused
constexpr qint64 kPartialLifetime = 60000; // ms a half-received message waits for its next chunk
// Deepest element nesting any reader of outside XML accepts; the recursive
// readers behind it would otherwise run out of stack on a hostile text.
constexpr int kMaxXmlDepth = 256; // levels
constexpr char kTooDeep[] = "elements nested too deeply"; // the readers' refusal of such a text
} // namespace PlotWire

// True unless elements nest deeper than `limit` somewhere in the text.
// Without recursion, so it is safe and linear on any input. Past a fault
// that the other readers may accept, the rest is still counted by its tags;
// whatever else is wrong with a text is left to the real reader to refuse.
bool xmlDepthWithin(const QString& xml, int limit = PlotWire::kMaxXmlDepth);

// Value forms shared by the packets and the engine's utilities.
QString numberToString(double value);
// A number as QString::toDouble reads it, the plain ASCII ones the short way.
double readDouble(const QStringRef& text, bool& ok);
QString doubleListToString(const QList<double>& values);
QList<double> stringToDoubleList(const QString& text);
QString plotDeviceTypeToString(PlotDeviceType type);
PlotDeviceType stringToPlotDeviceType(const QString& text);

// Frames. One frame: the command word, ":" and the payload when there is
// one, as UTF-8, then the terminator.
QByteArray encodeFrame(const QString& command, const QString& payload);
// Splits at the first colon; a colon last leaves the whole text as command,
// a colon first the whole text as payload. The outputs are set only as
// those rules say, so the caller passes empty texts.
void breakProtocolString(const QString& message, QString& command, QString& payload);

// Gathers the bytes of one frame as they arrive.
class PlotFrameBuffer
{
public:
    // Appends received bytes; true once they end with the terminator, which is dropped.
    bool append(const QByteArray& bytes);
    bool isComplete() const { return m_complete; }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    const QByteArray& bytes() const { return m_bytes; }
    void clear();
    // UTF-8 up to the first NUL, split by `breakProtocolString`. A frame
    // cut short (no terminator) is decoded as it stands.
    void decode(QString& command, QString& payload) const;

private:
    QByteArray m_bytes;
    bool m_complete = false;
};

// Base of the four packets: its own SAX content and error handler.
class AbstractPlotNetworkPacket : public QXmlDefaultHandler
{
public:
    QString errorString() const override;
    bool error(const QXmlParseException& exception) override;
    bool fatalError(const QXmlParseException& exception) override;
    virtual void toXml(QXmlStreamWriter& writer) const = 0;

    QString toXmlString() const;
    // Empty when the whole document was read, else the reason.
    // A text nested deeper than PlotWire::kMaxXmlDepth is refused unread.
    QString parseXml(const QString& xml);

protected:
    // Records the reason and stops the reading.
    bool fail(const char* text);
    static void writeTextElement(QXmlStreamWriter& writer, const char* name, const QString& text);

    QString m_errorString;
};

class PlotNetworkInitSession : public AbstractPlotNetworkPacket
{
public:
    bool startDocument() override;
    bool startElement(const QString& ns, const QString& localName, const QString& qName,
                      const QXmlAttributes& attributes) override;
    bool endElement(const QString& ns, const QString& localName, const QString& qName) override;
    bool characters(const QString& text) override;
    void toXml(QXmlStreamWriter& writer) const override;
    // The service's reader: a DOM, the first child of each name; text that
    // is not well-formed or has another root reads as empty values.
    QString parseXml(const QString& xml);

    QString userName;
    QString passwordHash;
    QString appName;
    QString appVersion;

private:
    QString m_element;
};

class PlotNetworkInitSessionRet : public AbstractPlotNetworkPacket
{
public:
    bool startDocument() override;
    bool startElement(const QString& ns, const QString& localName, const QString& qName,
                      const QXmlAttributes& attributes) override;
    bool endElement(const QString& ns, const QString& localName, const QString& qName) override;
    bool characters(const QString& text) override;
    void toXml(QXmlStreamWriter& writer) const override;

    QString result;

private:
    QString m_element;
};

class PlotNetworkQueryDeviceListRet : public AbstractPlotNetworkPacket
{
public:
    bool startDocument() override;
    bool startElement(const QString& ns, const QString& localName, const QString& qName,
                      const QXmlAttributes& attributes) override;
    bool endElement(const QString& ns, const QString& localName, const QString& qName) override;
    bool characters(const QString& text) override;
    void toXml(QXmlStreamWriter& writer) const override;

    QString result;
    QList<PlotDeviceInfo> deviceList;

private:
    enum TextElement { NoText, ResultText, FrameSizeText, SizeText, MarginsText };
    bool takeText();

    TextElement m_textElement = NoText; // the open element, as read once at its start
    QString m_text;
    PlotDeviceInfo m_device;
    PlotPaperInfo m_paper;
    // What is open, so that a device in a device or a paper in a paper is
    // refused rather than read as two records.
    bool m_inDevice = false;
    bool m_inPaper = false;
    bool m_paperSized = false; // the open paper's size was read
};

class PlotNetworkAddPlotJobRet : public AbstractPlotNetworkPacket
{
public:
    bool startDocument() override;
    bool startElement(const QString& ns, const QString& localName, const QString& qName,
                      const QXmlAttributes& attributes) override;
    bool endElement(const QString& ns, const QString& localName, const QString& qName) override;
    bool characters(const QString& text) override;
    void toXml(QXmlStreamWriter& writer) const override;

    QString result;
    qint32 serverJobRID = 0;

private:
    QString m_element;
    QString m_text;
};

// Datagram header: six 32-bit words in host byte order.
struct PlotDatagramHeader
{
    quint32 kind = PlotWire::kDataKind;
    quint32 totalSize = 0;
    quint32 chunkCount = 0;
    quint32 chunkIndex = 0;
    quint32 token = 0;
    quint32 reserved = 0;

    // False for a datagram shorter than the header.
    static bool read(const QByteArray& datagram, PlotDatagramHeader& header);
    QByteArray toBytes() const;
};

// Cutting, acknowledging and recognising datagrams, for both ends.
class PlotDatagramCodec
{
public:
    PlotDatagramCodec() = delete;

    // (size - 1) / 1000 + 1; 0 for an empty message, which is never sent.
    static quint32 chunkCount(quint32 totalSize);
    // Datagram `index` of `message`: header and at most 1000 bytes.
    static QByteArray dataDatagram(const QByteArray& message, quint32 index, quint32 token);
    // The datagram's own header with the acknowledgement kind.
    static QByteArray acknowledgement(const PlotDatagramHeader& header);
    static bool isKeepAlive(const QByteArray& datagram);
    // "ip:[%1], port:[%2]", the IPv4 address as one decimal number.
    static QByteArray senderKey(quint32 ipv4, quint16 port);
};

// Collects the chunks of longer messages per sender. Chunks are placed by
// index, so they may come in any order; repeats are dropped (other bytes at
// a filled place mean a new message: that place and later ones are emptied), and a chunk
// whose header disagrees with its sender's message (or with itself) is
// refused. A half-received message is forgotten once it has had no chunk
// for the lifetime. The last chunk of a message just completed, sent again
// because its acknowledgement was lost, starts no new message.
class PlotDatagramReassembler
{
public:
    explicit PlotDatagramReassembler(quint32 maxMessageSize = PlotWire::kMaxMessageSize,
                                     qint64 lifetimeMs = PlotWire::kPartialLifetime);

    enum Outcome { Refused, Pending, Complete };
    // One data chunk from `sender`; on Complete `message` holds the whole message.
    Outcome add(const QByteArray& sender, const PlotDatagramHeader& header, const QByteArray& payload,
                qint64 nowMs, QByteArray& message);
    int pendingCount() const { return m_partials.size(); }

private:
    struct Partial
    {
        quint32 totalSize = 0;
        quint32 chunkCount = 0;
        QHash<quint32, QByteArray> chunks;
        qint64 lastMs = 0;
    };
    // What is kept of a sender's last completed message of several chunks.
    struct Completed
    {
        quint32 totalSize = 0;
        QByteArray lastChunk;
        qint64 atMs = 0;
    };
    void expire(qint64 nowMs);

    quint32 m_maxMessageSize;
    qint64 m_lifetimeMs;
    QMap<QByteArray, Partial> m_partials;
    QMap<QByteArray, Completed> m_completed;
};

} // namespace Vantrel
} // namespace ZanSystem
