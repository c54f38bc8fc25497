/*
 * Turns a plotter configuration's XML into a PlotterConfig as the SAX events arrive, and builds
 * that XML again from a PlotterConfig. A start tag is sent by its local name to a read method that
 * fills m_config from the attributes; when one refuses, the parse ends. A preference element goes
 * whole into m_collector instead, which takes the start, text and end events until that element
 * closes. startDocument clears what an earlier run left and endDocument checks that a port was
 * read, so result() is complete only after a successful parse. toXml is static and shares no state
 * with the reading side.
 */
#include "PlotterConfigParser.h"

#include "PlotLogger.h"
#include "PlotUtils.h"

#include <QDomDocument>

#include <limits>

namespace ZanSystem {
namespace Plot {

namespace {

const QString kTrue = QStringLiteral("true");
const QString kFalse = QStringLiteral("false");
const QString kUnlimited = QStringLiteral("unlimited");
constexpr int kIndent = 1; // blanks per level
constexpr int kNumberDigits = 16; // significant digits of written numbers

QString boolText(bool value)
{
    return value ? kTrue : kFalse;
}

QString numberText(double value)
{
    // With 16 significant digits 0.1 is written as "0.1"; 17 would give "0.10000000000000001".
    return QString::number(value, 'g', kNumberDigits);
}

// A bad margin does not refuse the file, it becomes 0: "-0.5" gives 0.0 while "0.5" stays 0.5. The
// test is for greater than zero, so a NaN ends up as 0 too.
double readMargin(const QXmlAttributes& attributes, const QString& name)
{
    bool ok = false;
    const double value = PlotXmlHandler::readNumber(attributes.value(name), &ok);
    return ok && value > 0.0 ? value : 0.0;
}

} // namespace

PlotterConfigParser::PlotterConfigParser() = default;
PlotterConfigParser::~PlotterConfigParser() = default;

bool PlotterConfigParser::startDocument()
{
    m_config = PlotterConfig();
    m_collector.reset();
    m_tcpipSeen = false;
    m_portSeen = false;
    m_passwordInDocument = false;
    beginDocument();
    return true;
}

bool PlotterConfigParser::endDocument()
{
    // Reached when the document was well formed to its end. An ioPort element with nothing inside
    // passes startElement, so its lack of a port shows only here.
    return m_portSeen || fail(QStringLiteral("no usable port"));
}

bool PlotterConfigParser::startElement(const QString&, const QString& localName, const QString& qName,
                                       const QXmlAttributes& attributes)
{
    // Runs before the capture check, because endElement calls leaveElement for each end tag,
    // captured or not, and the two must stay paired.
    if (!enterElement())
        return false;
    // Must come before the name tests: an element called "paper" or "file" inside a preference
    // belongs to the generator and would otherwise overwrite the configuration's own values.
    if (m_collector.isCapturing())
        return m_collector.startElement(qName, attributes) || fail(m_collector.errorString());
    if (localName == QLatin1String("plotterConfig"))
        return readRoot(attributes);
    if (localName == QLatin1String("paper"))
        return readPaper(attributes);
    // Only a wrapper; the element inside it chooses the port type.
    if (localName == QLatin1String("ioPort"))
        return true;
    // The assignment is meant: the read method's result is both remembered for endDocument and
    // returned, so a refused port ends the parse with m_portSeen false. The other port elements
    // work the same way.
    if (localName == QLatin1String("serial"))
        return m_portSeen = readSerial(attributes);
    if (localName == QLatin1String("usbinfo"))
        return m_portSeen = readUsb(attributes);
    if (localName == QLatin1String("tcpip"))
        return m_portSeen = readTcpIp(attributes);
    if (localName == QLatin1String("file"))
        return m_portSeen = readFilePort(attributes);
    // begin() takes the preference's own tag; from the next event on, the capture check above
    // takes over. Elements with an unknown name are passed over without an error.
    if (isPreferenceElement(localName) && !m_collector.begin(qName, attributes))
        return fail(m_collector.errorString());
    return true;
}

bool PlotterConfigParser::readRoot(const QXmlAttributes& attributes)
{
    // Name, brand and model must not be empty, the same three that PlotterConfig::isValid() asks
    // for. The attributes after them are optional.
    m_config.name = value(attributes, QStringLiteral("name"));
    if (m_config.name.isEmpty())
        return fail(QStringLiteral("missing name attr in [plotterConfig]"));
    m_config.brand = value(attributes, QStringLiteral("brand"));
    if (m_config.brand.isEmpty())
        return fail(QStringLiteral("missing brand attr in [plotterConfig]"));
    m_config.model = value(attributes, QStringLiteral("model"));
    if (m_config.model.isEmpty())
        return fail(QStringLiteral("missing model attr in [plotterConfig]"));
    const QDateTime created =
        QDateTime::fromString(attributes.value(QStringLiteral("creationDateTime")), Qt::ISODate);
    // A missing or malformed date does not refuse the file. It is replaced by a null QDateTime
    // because toXml tests isNull(), and then writes an empty attribute.
    m_config.creationDateTime = created.isValid() ? created : QDateTime();
    m_config.pltFileDirectory = value(attributes, QStringLiteral("pltFileDirectory"));
    // Only the exact text "true" switches a flag on; "TRUE", "1" and a missing attribute all read
    // as false.
    m_config.usetPltFileDirectory = value(attributes, QStringLiteral("usetPltFileDirectory")) == kTrue;
    m_config.useWinDefaultPrinter = value(attributes, QStringLiteral("useWinDefaultPrinter")) == kTrue;
    return true;
}

bool PlotterConfigParser::readPaper(const QXmlAttributes& attributes)
{
    PlotPaperInfo& paper = m_config.paper;
    paper.symbol = value(attributes, QStringLiteral("symbol"));
    // A bad size refuses the whole file, whereas the margins below fall back to 0.
    if (!readPaperSize(attributes, paper))
        return false;
    paper.marginLeft = readMargin(attributes, QStringLiteral("marginLeft"));
    paper.marginTop = readMargin(attributes, QStringLiteral("marginTop"));
    paper.marginRight = readMargin(attributes, QStringLiteral("marginRight"));
    paper.marginBottom = readMargin(attributes, QStringLiteral("marginBottom"));
    return true;
}

bool PlotterConfigParser::readSerial(const QXmlAttributes& attributes)
{
    m_config.portType = PlotterConfig::PortSerial;
    // Filled apart and copied into m_config at the end, so a refused element leaves the earlier
    // serial settings as they were. Only the port name is required here.
    PlotPortSerialInfo serial;
    serial.name = value(attributes, QStringLiteral("name"));
    if (serial.name.isEmpty())
        return fail(QStringLiteral("missing name attr in [serial]"));
    serial.baudRate = PlotUtils::stringToSerialPortBaudRate(attributes.value(QStringLiteral("baudRate")));
    serial.dataBit = PlotUtils::stringToSerialPortDataBit(attributes.value(QStringLiteral("dataBit")));
    serial.parity = PlotUtils::stringToSerialPortParity(attributes.value(QStringLiteral("parity")));
    serial.stopBit = PlotUtils::stringToSerialPortStopBit(attributes.value(QStringLiteral("stopBit")));
    serial.flowCtrl = PlotUtils::stringToSerialPortFlowCtrl(attributes.value(QStringLiteral("flowCtrl")));
    m_config.serial = serial;
    return true;
}

bool PlotterConfigParser::readTcpIp(const QXmlAttributes& attributes)
{
    m_config.portType = PlotterConfig::PortTcpIp;
    // Set before the checks, so hasTcpIpElement() is true even when the address or port is then
    // refused.
    m_tcpipSeen = true;
    PlotPortTcpIpInfo tcpip;
    tcpip.ip = value(attributes, QStringLiteral("ip"));
    if (tcpip.ip.isEmpty())
        return fail(QStringLiteral("missing ip attr in [tcpip]"));
    bool ok = false;
    // Parsed wider than needed so that the range can be checked before narrowing: "70000" is
    // refused, where a direct cast to quint16 would give 4464. A missing port leaves ok false and
    // is refused as well.
    const qlonglong port = attributes.value(QStringLiteral("port")).toLongLong(&ok, 10);
    // Out of the 16-bit range is refused, not wrapped onto another port.
    if (!ok || port < 1 || port > std::numeric_limits<quint16>::max())
        return fail(QStringLiteral("invalid port attr in [tcpip]"));
    tcpip.port = quint16(port);
    tcpip.login = value(attributes, QStringLiteral("login"));
    // Looked up by index, not by value, to tell an absent attribute from an empty one: password=""
    // still sets m_passwordInDocument. Since toXml writes no password, the caller must take it
    // from result() before the file is written again.
    const int password = attributes.index(QStringLiteral("password"));
    if (password >= 0) {
        tcpip.password = ownCopy(attributes.value(password));
        m_passwordInDocument = true;
    }
    m_config.tcpip = tcpip;
    return true;
}

bool PlotterConfigParser::readUsb(const QXmlAttributes& attributes)
{
    m_config.portType = PlotterConfig::PortUsb;
    // Both ids are required, and readInt stores them straight into m_config.
    if (!readInt(attributes.value(QStringLiteral("idProduct")), m_config.usbinfo.idProduct))
        return fail(QStringLiteral("invalid idProduct attr in [usbinfo]"));
    if (!readInt(attributes.value(QStringLiteral("idVendor")), m_config.usbinfo.idVendor))
        return fail(QStringLiteral("invalid idVendor attr in [usbinfo]"));
    return true;
}

bool PlotterConfigParser::readFilePort(const QXmlAttributes& attributes)
{
    m_config.portType = PlotterConfig::PortFile;
    const bool autoSave = attributes.value(QStringLiteral("isAutoSave")) == kTrue;
    const QString directory = value(attributes, QStringLiteral("directory"));
    // The directory is needed only for saving without asking for a place; with isAutoSave off an
    // empty one is accepted.
    if (autoSave && directory.isEmpty())
        return fail(QStringLiteral("missing directory attr in [file]"));
    m_config.isAutoSave = autoSave;
    m_config.directory = directory;
    return true;
}

bool PlotterConfigParser::endElement(const QString&, const QString&, const QString&)
{
    leaveElement();
    // endElement() of the collector returns true when the captured root itself closes, and only
    // then is the text taken. End tags further inside leave m_config.preference untouched.
    if (m_collector.isCapturing() && m_collector.endElement())
        m_config.preference = m_collector.toXml();
    return true;
}

bool PlotterConfigParser::characters(const QString& text)
{
    // Text outside a captured preference is ignored, since the configuration keeps its own values
    // in attributes.
    if (m_collector.isCapturing() && !m_collector.characters(text))
        return fail(m_collector.errorString());
    return true;
}

// Used for reading and writing alike, so toXml writes only preference roots that startElement
// would capture again. A new root name has to be added here.
bool PlotterConfigParser::isPreferenceElement(const QString& name)
{
    return name == QLatin1String("preference") || name == QLatin1String("preferenceSpeed");
}

QString PlotterConfigParser::toXml(const PlotterConfig& config)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("plotterConfig"));
    doc.appendChild(root);
    root.setAttribute(QStringLiteral("name"), config.name);
    root.setAttribute(QStringLiteral("brand"), config.brand);
    root.setAttribute(QStringLiteral("model"), config.model);
    root.setAttribute(QStringLiteral("creationDateTime"),
                      config.creationDateTime.isNull() ? QString() : config.creationDateTime.toString(Qt::ISODate));
    root.setAttribute(QStringLiteral("pltFileDirectory"), config.pltFileDirectory);
    root.setAttribute(QStringLiteral("usetPltFileDirectory"), boolText(config.usetPltFileDirectory));
    root.setAttribute(QStringLiteral("useWinDefaultPrinter"), boolText(config.useWinDefaultPrinter));

    QDomElement paper = doc.createElement(QStringLiteral("paper"));
    const PlotPaperInfo& p = config.paper;
    // Any negative length means unlimited: -1.0 is written as "unlimited", 29.7 as "29.7". The
    // width sizeY has no such form and is written as a number.
    paper.setAttribute(QStringLiteral("sizeX"), p.sizeX < 0.0 ? kUnlimited : numberText(p.sizeX));
    paper.setAttribute(QStringLiteral("sizeY"), numberText(p.sizeY));
    paper.setAttribute(QStringLiteral("marginLeft"), numberText(p.marginLeft));
    paper.setAttribute(QStringLiteral("marginTop"), numberText(p.marginTop));
    paper.setAttribute(QStringLiteral("marginRight"), numberText(p.marginRight));
    paper.setAttribute(QStringLiteral("marginBottom"), numberText(p.marginBottom));
    paper.setAttribute(QStringLiteral("symbol"), p.symbol);
    root.appendChild(paper);

    QDomElement ioPort = doc.createElement(QStringLiteral("ioPort"));
    QDomElement port;
    // Only the settings of the chosen port type are written; those held for the other types are
    // lost once the file is saved and read back.
    switch (config.portType) {
    case PlotterConfig::PortTcpIp:
        port = doc.createElement(QStringLiteral("tcpip"));
        port.setAttribute(QStringLiteral("ip"), config.tcpip.ip);
        port.setAttribute(QStringLiteral("port"), QString::number(config.tcpip.port));
        port.setAttribute(QStringLiteral("login"), config.tcpip.login);
        break;
    case PlotterConfig::PortSerial: {
        const PlotPortSerialInfo& s = config.serial;
        port = doc.createElement(QStringLiteral("serial"));
        port.setAttribute(QStringLiteral("name"), s.name);
        port.setAttribute(QStringLiteral("baudRate"),
                          PlotUtils::serialPortBaudRateToString(QSerialPort::BaudRate(s.baudRate)));
        port.setAttribute(QStringLiteral("dataBit"),
                          PlotUtils::serialPortDataBitToString(QSerialPort::DataBits(s.dataBit)));
        port.setAttribute(QStringLiteral("parity"),
                          PlotUtils::serialPortParityToString(QSerialPort::Parity(s.parity), false));
        port.setAttribute(QStringLiteral("stopBit"),
                          PlotUtils::serialPortStopBitToString(QSerialPort::StopBits(s.stopBit)));
        port.setAttribute(QStringLiteral("flowCtrl"),
                          PlotUtils::serialPortFlowCtrlToString(QSerialPort::FlowControl(s.flowCtrl)));
        break;
    }
    case PlotterConfig::PortUsb:
        port = doc.createElement(QStringLiteral("usbinfo"));
        // In the reader's own range, so that what it took is taken back.
        port.setAttribute(QStringLiteral("idProduct"), QString::number(config.usbinfo.idProduct));
        port.setAttribute(QStringLiteral("idVendor"), QString::number(config.usbinfo.idVendor));
        break;
    // Takes PortFile and any value outside the enum, since portType is a plain integer: 7 would be
    // written as a file port.
    default:
        port = doc.createElement(QStringLiteral("file"));
        port.setAttribute(QStringLiteral("directory"), config.directory);
        port.setAttribute(QStringLiteral("isAutoSave"), boolText(config.isAutoSave));
        break;
    }
    ioPort.appendChild(port);
    root.appendChild(ioPort);

    // The stored text is parsed again so that it becomes real elements and not escaped text.
    // importNode is needed because a node belongs to the document that made it; true copies its
    // children too. Empty or malformed text, or another root name, costs only the preference and a
    // warning, and the rest is still written.
    QDomDocument preference;
    if (!config.preference.isEmpty() && preference.setContent(config.preference)
        && isPreferenceElement(preference.documentElement().tagName()))
        root.appendChild(doc.importNode(preference.documentElement(), true));
    else
        PlotLogger::logWarn(QStringLiteral("missing preference attribute"));

    return doc.toString(kIndent);
}

} // namespace Plot
} // namespace ZanSystem
