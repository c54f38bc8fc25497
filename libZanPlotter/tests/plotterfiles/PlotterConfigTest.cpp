/*
 * Checks the plotter configuration format in both directions: XML text goes through
 * PlotterConfigParser::readText into a PlotterConfig, and a record goes back out through toXml or
 * PlotterConfig::save. The plain tests work on strings in memory and pin accepted values,
 * fallbacks and exact error texts. The fixture tests follow save, remove, loadAll and
 * loadAllRemote to their effects in the configuration folder, the credential store and the log.
 * sampleConfig supplies a complete valid record that tests alter, and a LogCapture has to be alive
 * before the call whose messages are checked.
 */
#include "LogCapture.h"
#include "support/PlotterFilesSupport.h"

#include "PlotLogger.h"
#include "Device/PlotterConfig.h"
#include "Device/PlotterConfigParser.h"

#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace PlotterFiles;

namespace {

// Holds what a careless copy would lose: escaped characters in attributes and text, unknown
// elements, and a prefix without a namespace declaration, which Qt's stream reader rejects while
// namespace processing is on. The nested element shares the root's tag, so a reader that stopped
// at the first end of "preference" would cut the subtree short.
const QString kPreference = QStringLiteral(
    "<preference plotOrder=\"drawOneCutOne\" vendor:mode=\"x &amp; y\">\n"
    "  <unknown level=\"1\"><deeper a=\"&lt;b&gt;\">text &amp; more</deeper><empty/></unknown>\n"
    "  <unknown level=\"2\"/>\n"
    "  <preference nested=\"yes\"/>\n"
    "</preference>");

// A valid serial-port record. The name needs escaping in an XML attribute, and the serial settings
// differ from what the reader assumes for missing attributes (9600 baud, 5 data bits, no parity,
// one stop bit, no flow control), so a setting lost on the way to disk shows up as a difference.
PlotterConfig sampleConfig()
{
    PlotterConfig c;
    c.name = QStringLiteral("Cutter \"A\" <1> & 2");
    c.brand = QStringLiteral("Acme");
    c.model = QStringLiteral("C160");
    c.paper.symbol = QStringLiteral("Roll Paper");
    // -1 is the value the reader gives for sizeX="unlimited"; it is the one negative width used
    // here as valid.
    c.paper.sizeX = -1;
    c.paper.sizeY = 160.5;
    // 0.5 and 0.125, like 160.5 above, are exact in binary, so the tests can compare them with
    // EXPECT_EQ after a trip through text.
    c.paper.marginLeft = 0.5;
    c.paper.marginTop = 2;
    c.paper.marginRight = 0.125;
    // Zero differs from the default bottom margin of 1, so it also has to survive as a real value.
    c.paper.marginBottom = 0;
    c.portType = PlotterConfig::PortSerial;
    c.serial.name = QStringLiteral("/dev/ttyUSB0");
    c.serial.baudRate = QSerialPort::Baud19200;
    c.serial.dataBit = QSerialPort::Data7;
    c.serial.parity = QSerialPort::EvenParity;
    c.serial.stopBit = QSerialPort::TwoStop;
    c.serial.flowCtrl = QSerialPort::HardwareControl;
    c.preference = kPreference;
    // Whole seconds, because the written form (2024-05-06T07:08:09) has no fraction; milliseconds
    // would not compare equal after loading.
    c.creationDateTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    c.pltFileDirectory = QStringLiteral("/srv/plt");
    c.usetPltFileDirectory = true;
    c.useWinDefaultPrinter = true;
    return c;
}

// Outcome of one read. The tests look at config only after checking that ok is true; for refused
// texts only the error counts.
struct ParseResult
{
    bool ok;
    QString error;
    PlotterConfig config;
};

// Uses a new parser for each text, so no error or setting carries over from one case to the next.
ParseResult parse(const QString& xml)
{
    PlotterConfigParser parser;
    const bool ok = parser.readText(xml);
    return {ok, parser.errorString(), parser.result()};
}

QString pcf(const QString& root, const QString& body)
{
    return QStringLiteral("<plotterConfig %1>\n%2\n</plotterConfig>").arg(root, body);
}

const QString kRoot = QStringLiteral("name=\"n\" brand=\"b\" model=\"m\"");
const QString kPaper = QStringLiteral("<paper sizeX=\"10\" sizeY=\"10\"/>");
// A serial port with just a name is enough for the reader. A text without a usable port is
// refused, so tests about other elements add this one to get a successful read.
const QString kSerialPort = QStringLiteral("<ioPort><serial name=\"ttyS0\"/></ioPort>");

} // namespace

// Fixed digests pin the rule from name to file name. If the rule changed, save would look for a
// plotter's existing file under a different name and no longer replace it.
TEST(PlotterConfigName, FileNameIsTheMd5OfTheLatin1Name)
{
    EXPECT_EQ(configNameToFilename(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72.pcf"));
    EXPECT_EQ(configNameToFilename(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e.pcf"));
    // Latin-1 letters count as themselves, others all become "?".
    EXPECT_NE(configNameToFilename(QStringLiteral("Schnitt \u00e4")), configNameToFilename(QStringLiteral("Schnitt a")));
    // Two characters outside Latin-1 become two question marks, so only their number is left.
    EXPECT_EQ(configNameToFilename(QStringLiteral("\u7ed8\u56fe")), configNameToFilename(QStringLiteral("??")));
    // Hence different names of equal length can end up with one file name; save has to detect that
    // itself, as NamesSharingAFileAreRefused checks.
    EXPECT_EQ(configNameToFilename(QStringLiteral("\u7ed8\u56fe")), configNameToFilename(QStringLiteral("\u5207\u5272")));
}

TEST(PlotterConfigReader, Refusals)
{
    struct Case
    {
        QString xml;
        QString error;
    };
    // The marker takes the port attribute; an empty string leaves the attribute out, which must
    // give the same error as a bad number.
    const QString tcp = QStringLiteral("<ioPort><tcpip ip=\"h\" %1/></ioPort>");
    // The numbers sit just outside the limits: port 65536 is refused while 65535 is saved and
    // loaded further down, and -2147483649 is one below the smallest 32-bit signed value.
    // 4294967296 is 2^32, which would turn into 0 if it were simply cut to 32 bits. The
    // replacement offered for control characters is decimal with three digits, so 27 gives \027
    // and not the octal 033.
    const QList<Case> cases = {
        {pcf(QStringLiteral("brand=\"b\" model=\"m\""), kPaper), QStringLiteral("missing name attr in [plotterConfig] line:1")},
        {pcf(QStringLiteral("name=\"\" brand=\"b\" model=\"m\""), kPaper), QStringLiteral("missing name attr in [plotterConfig] line:1")},
        {pcf(QStringLiteral("name=\"n\" model=\"m\""), kPaper), QStringLiteral("missing brand attr in [plotterConfig] line:1")},
        {pcf(QStringLiteral("name=\"n\" brand=\"b\" model=\"\""), kPaper), QStringLiteral("missing model attr in [plotterConfig] line:1")},
        {pcf(kRoot, QStringLiteral("<paper sizeX=\"0\" sizeY=\"1\"/>")), QStringLiteral("invalid sizeX attr in [paper] line:2")},
        {pcf(kRoot, QStringLiteral("<paper sizeX=\"wide\" sizeY=\"1\"/>")), QStringLiteral("invalid sizeX attr in [paper] line:2")},
        {pcf(kRoot, QStringLiteral("<paper sizeY=\"1\"/>")), QStringLiteral("invalid sizeX attr in [paper] line:2")},
        {pcf(kRoot, QStringLiteral("<paper sizeX=\"1\"/>")), QStringLiteral("invalid sizeY attr in [paper] line:2")},
        {pcf(kRoot, QStringLiteral("<paper sizeX=\"1\" sizeY=\"-4\"/>")), QStringLiteral("invalid sizeY attr in [paper] line:2")},
        {pcf(kRoot, QStringLiteral("<ioPort><serial baudRate=\"9600\"/></ioPort>")), QStringLiteral("missing name attr in [serial] line:2")},
        {pcf(kRoot, QStringLiteral("<ioPort><tcpip port=\"1\"/></ioPort>")), QStringLiteral("missing ip attr in [tcpip] line:2")},
        {pcf(kRoot, tcp.arg(QStringLiteral("port=\"0\""))), QStringLiteral("invalid port attr in [tcpip] line:2")},
        {pcf(kRoot, tcp.arg(QStringLiteral("port=\"65536\""))), QStringLiteral("invalid port attr in [tcpip] line:2")},
        {pcf(kRoot, tcp.arg(QStringLiteral("port=\"70000\""))), QStringLiteral("invalid port attr in [tcpip] line:2")},
        {pcf(kRoot, tcp.arg(QStringLiteral("port=\"-1\""))), QStringLiteral("invalid port attr in [tcpip] line:2")},
        {pcf(kRoot, tcp.arg(QStringLiteral("port=\"80x\""))), QStringLiteral("invalid port attr in [tcpip] line:2")},
        {pcf(kRoot, tcp.arg(QString())), QStringLiteral("invalid port attr in [tcpip] line:2")},
        {pcf(kRoot, QStringLiteral("<ioPort><file isAutoSave=\"true\"/></ioPort>")), QStringLiteral("missing directory attr in [file] line:2")},
        {pcf(kRoot, QStringLiteral("<ioPort><file isAutoSave=\"true\" directory=\"\"/></ioPort>")), QStringLiteral("missing directory attr in [file] line:2")},
        {pcf(kRoot, QStringLiteral("<ioPort><usbinfo idVendor=\"4294967296\"/></ioPort>")), QStringLiteral("invalid idVendor attr in [usbinfo] line:2")},
        {pcf(kRoot, QStringLiteral("<ioPort><usbinfo idProduct=\"-2147483649\"/></ioPort>")), QStringLiteral("invalid idProduct attr in [usbinfo] line:2")},
        // Read as a serial line without a name, it would be written back as
        // a configuration this reader refuses.
        {pcf(kRoot, kPaper), QStringLiteral("no usable port line:3")},
        {pcf(kRoot, kPaper + QStringLiteral("<ioPort/>")), QStringLiteral("no usable port line:3")},
        {pcf(kRoot, QStringLiteral("<ioPort><parallel name=\"lp0\"/></ioPort>")), QStringLiteral("no usable port line:3")},
        {pcf(kRoot, QStringLiteral("<preference><init>&#27;E</init></preference>")),
         QStringLiteral("character 27 in [init] cannot be kept in XML: write it as \\027 line:2")},
        {pcf(kRoot, QStringLiteral("<preference mark=\"&#31;\"/>")),
         QStringLiteral("character 31 in [preference] cannot be kept in XML: write it as \\031 line:2")},
    };
    for (const Case& c : cases) {
        const ParseResult r = parse(c.xml);
        // The text is printed on failure because the cases carry no other label.
        EXPECT_FALSE(r.ok) << qPrintable(c.xml);
        EXPECT_EQ(r.error, c.error) << qPrintable(c.xml);
    }
    // Syntax errors carry the XML reader's own message and line.
    for (const QString& xml : {QStringLiteral("<plotterConfig>\n<paper>\n</plotterConfig>"), QString()}) {
        const ParseResult r = parse(xml);
        EXPECT_FALSE(r.ok);
        // The wording belongs to Qt, so only the shape is checked: a message that does not start
        // with a blank, then " line:" and digits up to the end. The inputs are a mismatched
        // closing tag and an empty document.
        EXPECT_TRUE(r.error.contains(QRegularExpression(QStringLiteral("^\\S.* line:\\d+$")))) << qPrintable(r.error);
    }
}

// The counterpart of the refusals: values that are malformed or absent but do not stop the read,
// and what each one turns into.
TEST(PlotterConfigReader, AttributeRules)
{
    ParseResult r = parse(pcf(kRoot + QStringLiteral(" creationDateTime=\"yesterday\" usetPltFileDirectory=\"TRUE\""),
                              QStringLiteral("<paper symbol=\"S\" sizeX=\"unlimited\" sizeY=\"5\" marginLeft=\"-2\" "
                                             "marginTop=\"x\" marginRight=\"0.25\"/>")
                                  + kSerialPort));
    ASSERT_TRUE(r.ok) << qPrintable(r.error);
    // A date that can not be parsed leaves a null QDateTime instead of failing the read.
    EXPECT_TRUE(r.config.creationDateTime.isNull());
    // Booleans are compared with case, so "TRUE" counts as false.
    EXPECT_FALSE(r.config.usetPltFileDirectory);
    EXPECT_EQ(r.config.paper.symbol, QStringLiteral("S"));
    EXPECT_EQ(r.config.paper.sizeX, -1.0);
    // Margins are more lenient than sizes: the negative -2 and the unreadable "x" both become 0,
    // while a bad size refuses the whole file.
    EXPECT_EQ(r.config.paper.marginLeft, 0.0);
    EXPECT_EQ(r.config.paper.marginTop, 0.0);
    EXPECT_EQ(r.config.paper.marginRight, 0.25);
    EXPECT_EQ(r.config.paper.marginBottom, 0.0); // missing: 0, not the default 1

    // A serial element with a name only: every setting from its text rule.
    r = parse(pcf(kRoot, QStringLiteral("<ioPort><serial name=\"COM1\"/></ioPort>")));
    // There is no paper element in this text, so paper is optional; its sizes are checked only if
    // it is there.
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.config.serial.name, QStringLiteral("COM1"));
    EXPECT_EQ(r.config.serial.baudRate, QSerialPort::Baud9600);
    // The fallback is 5 data bits, not the 8 that QSerialPort itself starts with.
    EXPECT_EQ(r.config.serial.dataBit, QSerialPort::Data5);
    EXPECT_EQ(r.config.serial.parity, QSerialPort::NoParity);
    EXPECT_EQ(r.config.serial.stopBit, QSerialPort::OneStop);
    EXPECT_EQ(r.config.serial.flowCtrl, QSerialPort::NoFlowControl);

    // The last port element sets the type; the others' records stay.
    r = parse(pcf(kRoot, QStringLiteral("<ioPort><tcpip ip=\"h\" port=\"9100\" login=\"me\"/>"
                                        "<file isAutoSave=\"TRUE\"/></ioPort>")));
    ASSERT_TRUE(r.ok);
    // tcpip comes first and file second, so the file port wins although the tcpip values are still
    // read.
    EXPECT_EQ(r.config.portType, PlotterConfig::PortFile);
    // "TRUE" reads as false here too, and that is why the file element passes without a directory:
    // only automatic saving requires one.
    EXPECT_FALSE(r.config.isAutoSave);
    EXPECT_EQ(r.config.tcpip.ip, QStringLiteral("h"));
    EXPECT_EQ(r.config.tcpip.port, 9100);
    EXPECT_EQ(r.config.tcpip.login, QStringLiteral("me"));

    r = parse(pcf(kRoot, QStringLiteral("<ioPort><usbinfo idVendor=\"1267\" idProduct=\"zz\"/></ioPort>")));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.config.portType, PlotterConfig::PortUsb);
    EXPECT_EQ(r.config.usbinfo.idVendor, 1267);
    // An id that is no number becomes 0, whereas a number beyond the 32-bit signed range is
    // refused.
    EXPECT_EQ(r.config.usbinfo.idProduct, 0);
}

// The subtree must come back character for character, including an inner element with the root's
// own name. The unknown element after it has to be skipped and the serial port after that still
// found, which shows that reading resumes exactly behind the subtree.
TEST(PlotterConfigReader, PreferenceIsKeptWholeWhateverItsRootIsNamed)
{
    for (const QString& element : {QStringLiteral("preference"), QStringLiteral("preferenceSpeed")}) {
        // Written without whitespace or escapes, so the result can be compared as plain text;
        // other tests need canonicalXml for that. The single arg() replaces every "%1" with the
        // element name.
        const QString pref = QStringLiteral("<%1 a=\"1\"><x b=\"2\">t</x><%1 inner=\"1\"/></%1>").arg(element);
        const ParseResult r = parse(pcf(kRoot, pref + QStringLiteral("<after/>") + kSerialPort));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.config.preference, QStringLiteral("<%1 a=\"1\"><x b=\"2\">t</x><%1 inner=\"1\"/></%1>").arg(element));
    }
}

// Checks the text itself and not just what it parses to, since blanks, quotes and empty attributes
// are part of the agreed form. Then it checks which port element each port type produces.
TEST(PlotterConfigWriter, DocumentForm)
{
    PlotLogger::init();
    ZanTest::LogCapture capture;
    PlotterConfig c = sampleConfig();
    c.portType = PlotterConfig::PortFile;
    c.directory.clear();
    c.pltFileDirectory.clear();
    c.paper.sizeX = 100;
    c.paper.marginLeft = 0.5;
    c.preference.clear();
    // Set although the port is a file: neither the attribute name nor the value may appear in the
    // text.
    c.tcpip.password = QStringLiteral("never-in-files");
    const QString xml = PlotterConfigParser::toXml(c);
    EXPECT_FALSE(xml.startsWith(QStringLiteral("<?xml")));
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<plotterConfig ")));
    // Indentation is one blank per level: paper is directly under the root, file is one level
    // deeper inside ioPort.
    EXPECT_TRUE(xml.contains(QStringLiteral("\n <paper ")));
    EXPECT_TRUE(xml.contains(QStringLiteral("\n  <file ")));
    // Empty values are written, with no blank around "=" (the manager of
    // shared plotters edits these texts in place).
    EXPECT_TRUE(xml.contains(QStringLiteral("pltFileDirectory=\"\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("directory=\"\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("isAutoSave=\"false\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("sizeX=\"100\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("marginLeft=\"0.5\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("creationDateTime=\"2024-05-06T07:08:09\"")));
    EXPECT_FALSE(xml.contains(QStringLiteral("password")));
    EXPECT_FALSE(xml.contains(QStringLiteral("never-in-files")));
    EXPECT_FALSE(xml.contains(QStringLiteral("<preference")));
    // A record without a preference is still written; the element is left out and a single warning
    // is logged.
    EXPECT_EQ(capture.lines(LogWarning), QStringList{QStringLiteral("missing preference attribute")});

    // A preference with another root is not written either.
    capture.clear();
    // The writer looks at the root's tag: "settings" is treated like an empty preference, while
    // "preferenceSpeed" is kept, as the save and load test shows.
    c.preference = QStringLiteral("<settings/>");
    EXPECT_FALSE(PlotterConfigParser::toXml(c).contains(QStringLiteral("<settings")));
    EXPECT_EQ(capture.lines(LogWarning), QStringList{QStringLiteral("missing preference attribute")});

    // Port types are given as bare numbers, so renumbering the enum constants would make these
    // cases fail instead of silently changing which element is written.
    struct PortCase
    {
        int type;
        QString element;
    };
    for (const PortCase& p : {PortCase{0, QStringLiteral("serial")}, PortCase{1, QStringLiteral("tcpip")},
                              PortCase{3, QStringLiteral("usbinfo")}, PortCase{7, QStringLiteral("file")}}) {
        c.portType = p.type;
        // Parsing with QDomDocument checks that the output is well-formed independently of the
        // project's own reader.
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(PlotterConfigParser::toXml(c)));
        const QDomElement io = doc.documentElement().firstChildElement(QStringLiteral("ioPort"));
        // The record also holds serial and tcpip values, but only the selected port is written.
        // Saving a plotter under another port type therefore drops the settings of its previous
        // port from the file.
        EXPECT_EQ(io.childNodes().count(), 1);
        EXPECT_EQ(io.firstChildElement().tagName(), p.element);
    }
}

// Saves one record for each port type, all under different names because the name decides the
// file, then loads the folder once and compares field by field.
TEST_F(PlotterFilesTest, SaveAndLoadKeepEverything)
{
    PlotterConfig c = sampleConfig();
    ASSERT_TRUE(PlotterConfig::save(c));
    PlotterConfig tcp = sampleConfig();
    tcp.name = QStringLiteral("Net");
    tcp.portType = PlotterConfig::PortTcpIp;
    tcp.tcpip.ip = QStringLiteral("192.0.2.7");
    // The highest port the reader accepts.
    tcp.tcpip.port = 65535;
    tcp.tcpip.login = QStringLiteral("op");
    tcp.preference = QStringLiteral("<preferenceSpeed contourSpeed=\"110\" reduceFrameSize=\"false\"/>");
    ASSERT_TRUE(PlotterConfig::save(tcp));
    PlotterConfig usb = sampleConfig();
    usb.name = QStringLiteral("Usb");
    usb.portType = PlotterConfig::PortUsb;
    usb.usbinfo.idVendor = 0x0403;
    usb.usbinfo.idProduct = 0x6001;
    usb.paper.sizeX = 0.1 + 0.2; // needs all 16 digits
    ASSERT_TRUE(PlotterConfig::save(usb));
    PlotterConfig file = sampleConfig();
    file.name = QStringLiteral("File");
    file.portType = PlotterConfig::PortFile;
    file.directory = QStringLiteral("/tmp/out");
    file.isAutoSave = true;
    ASSERT_TRUE(PlotterConfig::save(file));

    const QList<PlotterConfig> loaded = PlotterConfig::loadAll();
    ASSERT_EQ(loaded.size(), 4);
    // Records are looked up by name because the files are named by digest, so their order in the
    // list says nothing about the order of saving. A name that is not found gives a default
    // record, and the comparisons then fail.
    auto find = [&loaded](const QString& name) {
        for (const PlotterConfig& l : loaded)
            if (l.name == name)
                return l;
        return PlotterConfig();
    };
    const PlotterConfig a = find(c.name);
    EXPECT_EQ(a.brand, c.brand);
    EXPECT_EQ(a.model, c.model);
    EXPECT_EQ(a.paper.symbol, c.paper.symbol);
    EXPECT_EQ(a.paper.sizeX, -1.0);
    EXPECT_EQ(a.paper.sizeY, 160.5);
    EXPECT_EQ(a.paper.marginLeft, 0.5);
    EXPECT_EQ(a.paper.marginTop, 2.0);
    EXPECT_EQ(a.paper.marginRight, 0.125);
    EXPECT_EQ(a.paper.marginBottom, 0.0);
    EXPECT_EQ(a.portType, PlotterConfig::PortSerial);
    EXPECT_EQ(a.serial.name, c.serial.name);
    EXPECT_EQ(a.serial.baudRate, c.serial.baudRate);
    EXPECT_EQ(a.serial.dataBit, c.serial.dataBit);
    EXPECT_EQ(a.serial.parity, c.serial.parity);
    EXPECT_EQ(a.serial.stopBit, c.serial.stopBit);
    EXPECT_EQ(a.serial.flowCtrl, c.serial.flowCtrl);
    EXPECT_EQ(a.creationDateTime, c.creationDateTime);
    EXPECT_EQ(a.pltFileDirectory, c.pltFileDirectory);
    EXPECT_TRUE(a.usetPltFileDirectory);
    EXPECT_TRUE(a.useWinDefaultPrinter);
    // The unknown subtree comes back with the same elements, attributes and text.
    EXPECT_EQ(canonicalXml(a.preference), canonicalXml(kPreference));
    // The stored text has to start and end with the element itself, with no XML declaration or
    // blanks around it, because the writer checks its root before putting it back into a file.
    EXPECT_TRUE(a.preference.startsWith(QStringLiteral("<preference ")));
    EXPECT_TRUE(a.preference.endsWith(QStringLiteral("</preference>")));

    const PlotterConfig n = find(tcp.name);
    EXPECT_EQ(n.portType, PlotterConfig::PortTcpIp);
    EXPECT_EQ(n.tcpip.ip, tcp.tcpip.ip);
    EXPECT_EQ(n.tcpip.port, 65535);
    EXPECT_EQ(n.tcpip.login, tcp.tcpip.login);
    EXPECT_EQ(canonicalXml(n.preference), canonicalXml(tcp.preference));
    const PlotterConfig u = find(usb.name);
    EXPECT_EQ(u.portType, PlotterConfig::PortUsb);
    EXPECT_EQ(u.usbinfo.idVendor, 0x0403);
    EXPECT_EQ(u.usbinfo.idProduct, 0x6001);
    EXPECT_NEAR(u.paper.sizeX, 0.3, 1e-15);
    const PlotterConfig f = find(file.name);
    EXPECT_EQ(f.portType, PlotterConfig::PortFile);
    EXPECT_EQ(f.directory, file.directory);
    EXPECT_TRUE(f.isAutoSave);

    // Saving again replaces the file; removing deletes it.
    c.model = QStringLiteral("C200");
    ASSERT_TRUE(PlotterConfig::save(c));
    // Still four: the name is unchanged, so the save went to the same file.
    EXPECT_EQ(PlotterConfig::loadAll().size(), 4);
    EXPECT_TRUE(PlotterConfig::remove(c.name));
    // The second removal finds no file and reports that as failure.
    EXPECT_FALSE(PlotterConfig::remove(c.name));
    EXPECT_EQ(PlotterConfig::loadAll().size(), 3);
}

// The reader takes any 32-bit signed id; whatever it took is saved in a
// form it takes back, so the configuration can be saved again. Ids beyond
// that range are refused when read (see the refusals above).
TEST_F(PlotterFilesTest, UsbIdsAreSavedAsTheyWereRead)
{
    // Each row gives the texts and the numbers they must become, including both ends of the 32-bit
    // range. The smallest value is written as -2147483647 - 1 because 2147483648 does not fit an
    // int, so the plain literal would have a wider type.
    const struct { const char* vendor; const char* product; int readVendor; int readProduct; } cases[] = {
        {"-1", "-678", -1, -678},
        {"2147483647", "-2147483648", 2147483647, -2147483647 - 1},
        {"65535", "1027", 65535, 1027},
    };
    for (const auto& c : cases) {
        // Each round uses the name from kRoot, so it overwrites the same file and exactly one
        // plotter is loaded below.
        const ParseResult read = parse(pcf(kRoot, QStringLiteral("<ioPort><usbinfo idVendor=\"%1\" idProduct=\"%2\"/>"
                                                                 "</ioPort>")
                                                      .arg(QLatin1String(c.vendor), QLatin1String(c.product))));
        ASSERT_TRUE(read.ok) << c.vendor;
        EXPECT_EQ(read.config.usbinfo.idVendor, c.readVendor);
        EXPECT_EQ(read.config.usbinfo.idProduct, c.readProduct);
        ASSERT_TRUE(PlotterConfig::save(read.config)) << c.vendor;
        const QList<PlotterConfig> loaded = PlotterConfig::loadAll();
        ASSERT_EQ(loaded.size(), 1);
        // This fails if a negative id is written as unsigned: -1 would become 4294967295, which is
        // above 2147483647 and would be refused on loading.
        EXPECT_EQ(loaded.first().usbinfo.idVendor, c.readVendor);
        EXPECT_EQ(loaded.first().usbinfo.idProduct, c.readProduct);
        // Saving the loaded record again shows that the written form is stable over more than one
        // round.
        ASSERT_TRUE(PlotterConfig::save(loaded.first())) << c.vendor;
    }
}

// An empty model is enough to make a record invalid. The caller gets the reason in error, and the
// same text is logged once.
TEST_F(PlotterFilesTest, InvalidRecordsAreNotSaved)
{
    PlotLogger::init();
    ZanTest::LogCapture capture;
    PlotterConfig c = sampleConfig();
    c.model.clear();
    QString error;
    EXPECT_FALSE(PlotterConfig::save(c, error));
    EXPECT_EQ(error, QStringLiteral("attempt to save an invalid plotter config"));
    EXPECT_EQ(capture.lines(LogError), QStringList{error});
    // Passes if the folder was never created or is empty; what must not exist is a file in it.
    EXPECT_FALSE(QDir(configFolder()).exists() && !QDir(configFolder()).isEmpty());
}

// A save that can not write its file must leave both halves of the plotter as they were: the file
// in the folder and the password in the credential store.
TEST_F(PlotterFilesTest, FailedSaveLosesNothing)
{
    PlotLogger::init();
    PlotterConfig c = sampleConfig();
    c.portType = PlotterConfig::PortTcpIp;
    c.tcpip.ip = QStringLiteral("h");
    c.tcpip.password = QStringLiteral("first-secret");
    ASSERT_TRUE(PlotterConfig::save(c));
    const QString path = QDir(configFolder()).filePath(configNameToFilename(c.name));
    const QString before = readAll(path);
    ASSERT_FALSE(before.isEmpty());

    ZanTest::LogCapture capture;
    PlotterConfig changed = c;
    changed.model = QStringLiteral("Other");
    changed.tcpip.password = QStringLiteral("second-secret");
    {
        // The block limits the read-only state to the two calls under test. The folder may stay
        // writable regardless, for instance for root on Unix, and the test is then skipped, as the
        // calls would succeed.
        ReadOnlyFolder readOnly(configFolder());
        if (!readOnly.ok())
            GTEST_SKIP() << "this file system can not make a folder read-only for this user";
        QString error;
        EXPECT_FALSE(PlotterConfig::save(changed, error));
        EXPECT_EQ(error, QStringLiteral("can save file ") + configNameToFilename(c.name));
        // Removal fails in the same folder, and it must not delete the secret of a plotter whose
        // file is still there.
        EXPECT_FALSE(PlotterConfig::remove(c.name));
    }
    EXPECT_EQ(readAll(path), before);
    // Both failed calls had a reason to touch this entry: save carried a new password and remove
    // would have dropped the old one.
    EXPECT_EQ(storedSecret(PlotterConfig::passwordKey(c.name)), QStringLiteral("first-secret"));
    const QList<PlotterConfig> loaded = PlotterConfig::loadAll();
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded.at(0).model, c.model);
    EXPECT_EQ(loaded.at(0).tcpip.password, QStringLiteral("first-secret"));
    // One error for two failed calls: it comes from save, and remove reports only through its
    // return value.
    ASSERT_EQ(capture.lines(LogError).size(), 1);
    EXPECT_TRUE(capture.lines(LogError).at(0).startsWith(QStringLiteral("can save file ")));
    // Both passwords contain "secret", so one search over lines of all levels covers the old and
    // the new one.
    for (const QString& line : capture.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("secret"))) << qPrintable(line);
}

TEST_F(PlotterFilesTest, RecordsTheReaderWouldRefuseAreNotSaved)
{
    // A file that the next start can not read loses the plotter: such a
    // record is refused before anything is written, and the old file stays.
    PlotLogger::init();
    // The valid starting point has a serial port and no password, so its store entry must stay
    // absent throughout.
    const PlotterConfig good = sampleConfig();
    ASSERT_TRUE(PlotterConfig::save(good));
    const QString path = QDir(configFolder()).filePath(configNameToFilename(good.name));
    const QString before = readAll(path);

    // reason is the reader's own message without the line number, and change breaks a copy of the
    // good record in one respect.
    struct Case
    {
        const char* reason;
        std::function<void(PlotterConfig&)> change;
    };
    const Case cases[] = {
        {"missing name attr in [serial]", [](PlotterConfig& c) { c.serial.name.clear(); }},
        {"missing ip attr in [tcpip]", [](PlotterConfig& c) { c.portType = PlotterConfig::PortTcpIp; }},
        {"invalid port attr in [tcpip]",
         [](PlotterConfig& c) {
             // The address is filled in so that the port number is the only thing at fault.
             c.portType = PlotterConfig::PortTcpIp;
             c.tcpip.ip = QStringLiteral("192.0.2.1");
             c.tcpip.port = 0;
         }},
        {"missing directory attr in [file]",
         [](PlotterConfig& c) {
             // The sample has no directory, and turning on automatic saving is what makes one
             // necessary.
             c.portType = PlotterConfig::PortFile;
             c.isAutoSave = true;
         }},
        {"invalid sizeX attr in [paper]", [](PlotterConfig& c) { c.paper.sizeX = 0; }},
        {"invalid sizeY attr in [paper]", [](PlotterConfig& c) { c.paper.sizeY = 0; }},
    };
    for (const Case& k : cases) {
        PlotterConfig bad = good;
        bad.tcpip.password = QStringLiteral("never-stored");
        k.change(bad);
        ZanTest::LogCapture capture;
        QString error;
        EXPECT_FALSE(PlotterConfig::save(bad, error)) << k.reason;
        // Only a part of the message is compared, while the log must hold exactly the complete
        // text the caller received.
        EXPECT_TRUE(error.contains(QLatin1String(k.reason))) << k.reason << " / " << qPrintable(error);
        EXPECT_EQ(capture.lines(LogError), QStringList{error}) << k.reason;
        EXPECT_EQ(readAll(path), before) << k.reason;
        EXPECT_EQ(storedSecret(PlotterConfig::passwordKey(good.name)), QStringLiteral("<none>")) << k.reason;
    }
    // A fresh record names no serial port: it is refused too.
    PlotterConfig fresh;
    fresh.name = QStringLiteral("Fresh");
    fresh.brand = good.brand;
    fresh.model = good.model;
    EXPECT_FALSE(PlotterConfig::save(fresh));
    const QList<PlotterConfig> loaded = PlotterConfig::loadAll();
    ASSERT_EQ(loaded.size(), 1);
    // Neither the broken copies nor the fresh record left a second file behind.
    EXPECT_EQ(loaded.at(0).name, good.name);
}

TEST_F(PlotterFilesTest, NamesSharingAFileAreRefused)
{
    PlotterConfig first = sampleConfig();
    first.name = QStringLiteral("\u7ed8\u56fe\u673a"); // "???" in Latin-1
    PlotterConfig second = sampleConfig();
    second.name = QStringLiteral("\u5207\u5272\u673a");
    second.model = QStringLiteral("Other");
    ASSERT_EQ(configNameToFilename(first.name), configNameToFilename(second.name));
    ASSERT_TRUE(PlotterConfig::save(first));

    QString error;
    EXPECT_FALSE(PlotterConfig::save(second, error));
    // The message has to name both plotters, otherwise the user could not tell which one is in the
    // way.
    EXPECT_TRUE(error.contains(second.name));
    EXPECT_TRUE(error.contains(first.name));
    // Removal also compares the name inside the file; going by file name alone would delete the
    // first plotter.
    EXPECT_FALSE(PlotterConfig::remove(second.name));
    const QList<PlotterConfig> loaded = PlotterConfig::loadAll();
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded.at(0).name, first.name);
    EXPECT_EQ(loaded.at(0).model, first.model);
    // The same name may of course replace its own file.
    EXPECT_TRUE(PlotterConfig::save(first));
}

TEST_F(PlotterFilesTest, PasswordsLiveInTheCredentialStore)
{
    PlotLogger::init();
    ZanTest::LogCapture capture;
    PlotterConfig c = sampleConfig();
    c.name = QStringLiteral("Net");
    c.portType = PlotterConfig::PortTcpIp;
    c.tcpip.ip = QStringLiteral("h");
    // Mixes a non-ASCII letter with characters that XML would have to escape; the store must
    // return them unchanged.
    c.tcpip.password = QStringLiteral("pw-\u00e9\"<&>");
    ASSERT_TRUE(PlotterConfig::save(c));
    const QString path = QDir(configFolder()).filePath(configNameToFilename(c.name));
    // Not even an empty password attribute may be written.
    EXPECT_FALSE(readAll(path).contains(QStringLiteral("password")));
    EXPECT_EQ(storedSecret(PlotterConfig::passwordKey(c.name)), c.tcpip.password);
    ASSERT_EQ(PlotterConfig::loadAll().size(), 1);
    // loadAll fills the password in from the store, as the file does not have it.
    EXPECT_EQ(PlotterConfig::loadAll().at(0).tcpip.password, c.tcpip.password);

    // Clearing the password clears the secret.
    c.tcpip.password.clear();
    ASSERT_TRUE(PlotterConfig::save(c));
    // An empty password deletes the entry instead of storing an empty one. Saving a record whose
    // password was not filled in therefore loses the stored one.
    EXPECT_EQ(storedSecret(PlotterConfig::passwordKey(c.name)), QStringLiteral("<none>"));
    // Stored once more so that remove has an entry to delete along with the file.
    c.tcpip.password = QStringLiteral("again");
    ASSERT_TRUE(PlotterConfig::save(c));
    EXPECT_TRUE(PlotterConfig::remove(c.name));
    EXPECT_EQ(storedSecret(PlotterConfig::passwordKey(c.name)), QStringLiteral("<none>"));
    for (const QString& line : capture.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("pw-")) || line.contains(QStringLiteral("again"))) << qPrintable(line);
}

// A file with the password in its text is converted by merely loading it: the value goes to the
// store and the file is rewritten without it.
TEST_F(PlotterFilesTest, AClearTextPasswordIsMovedIntoTheStore)
{
    PlotLogger::init();
    ZanTest::LogCapture capture;
    // The name is deliberately not the digest of the plotter's name: loadAll takes the file anyway
    // and rewrites it under the name it has.
    const QString path = QDir(configFolder()).filePath(QStringLiteral("copied by hand.pcf"));
    ASSERT_TRUE(writeAll(path, readAll(fixture(QStringLiteral("old_with_password.pcf")))));
    const QList<PlotterConfig> loaded = PlotterConfig::loadAll();
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded.at(0).tcpip.password, QStringLiteral("s3cr3t-Pa55"));
    EXPECT_EQ(loaded.at(0).tcpip.port, 9100);
    // The key comes from the plotter's name in the XML, not from the file name.
    EXPECT_EQ(storedSecret(PlotterConfig::passwordKey(QStringLiteral("Network Cutter"))), QStringLiteral("s3cr3t-Pa55"));
    const QString rewritten = readAll(path);
    EXPECT_FALSE(rewritten.contains(QStringLiteral("s3cr3t")));
    EXPECT_FALSE(rewritten.contains(QStringLiteral("password")));
    // The rewrite may drop only the password; preference and login have to be kept.
    EXPECT_TRUE(rewritten.contains(QStringLiteral("plotOrder=\"drawAllCutAll\"")));
    EXPECT_TRUE(rewritten.contains(QStringLiteral("login=\"cutter\"")));
    // The next start reads it from the store.
    EXPECT_EQ(PlotterConfig::loadAll().at(0).tcpip.password, QStringLiteral("s3cr3t-Pa55"));
    for (const QString& line : capture.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("s3cr3t"))) << qPrintable(line);
}

// A shared plotter may have the same name as a local one, and the store is keyed by name. Looking
// up passwords for remote files would hand the local secret to a configuration from elsewhere.
TEST_F(PlotterFilesTest, RemoteConfigurationsNeverGetALocalPassword)
{
    PlotterConfig local = sampleConfig();
    local.name = QStringLiteral("Shared");
    local.portType = PlotterConfig::PortTcpIp;
    local.tcpip.ip = QStringLiteral("h");
    local.tcpip.password = QStringLiteral("local-only");
    ASSERT_TRUE(PlotterConfig::save(local));
    // Clears it only in this copy; the store still holds "local-only" under the name "Shared",
    // ready to be picked up wrongly.
    local.tcpip.password.clear();
    const QString remote = QDir(configFolder()).filePath(QStringLiteral("remote/Shared.pcf"));
    ASSERT_TRUE(writeAll(remote, PlotterConfigParser::toXml(local)));
    const QString withPassword = QDir(configFolder()).filePath(QStringLiteral("remote/Other.pcf"));
    const QString oldText = readAll(fixture(QStringLiteral("old_with_password.pcf")));
    ASSERT_TRUE(writeAll(withPassword, oldText));

    const QList<PlotterConfig> shared = PlotterConfig::loadAllRemote();
    ASSERT_EQ(shared.size(), 2);
    // The list follows the file names, so Other.pcf comes before Shared.pcf.
    EXPECT_EQ(shared.at(0).name, QStringLiteral("Network Cutter"));
    // A password written in the remote file itself is used as it is, but not moved into the store.
    EXPECT_EQ(shared.at(0).tcpip.password, QStringLiteral("s3cr3t-Pa55"));
    EXPECT_EQ(shared.at(1).name, QStringLiteral("Shared"));
    EXPECT_TRUE(shared.at(1).tcpip.password.isEmpty());
    // The share service's files are only read.
    EXPECT_EQ(readAll(withPassword), oldText);
    EXPECT_EQ(storedSecret(PlotterConfig::passwordKey(QStringLiteral("Network Cutter"))), QStringLiteral("<none>"));
}

TEST_F(PlotterFilesTest, LoadingSkipsWhatIsNoConfiguration)
{
    PlotLogger::init();
    ZanTest::LogCapture capture;
    // A missing folder and, further down, an empty one are normal on a first start: they give
    // empty lists and log nothing.
    EXPECT_TRUE(PlotterConfig::loadAll().isEmpty());
    EXPECT_TRUE(PlotterConfig::loadAllRemote().isEmpty());
    QDir().mkpath(configFolder());
    EXPECT_TRUE(PlotterConfig::loadAll().isEmpty());
    EXPECT_TRUE(capture.lines().isEmpty());

    PlotterConfig c = sampleConfig();
    const QString text = PlotterConfigParser::toXml(c);
    const QDir dir(configFolder());
    // Each file carries its own file name as plotter name, so a file loaded by mistake would
    // identify itself. Only B.PCF qualifies: the suffix is matched without case, while other
    // suffixes, subfolders and hidden files are passed over.
    for (const char* name : {"B.PCF", "a.pcf.bak", "sub/c.pcf", ".hidden.pcf", "d.txt"}) {
        c.name = QString::fromLatin1(name);
        ASSERT_TRUE(writeAll(dir.filePath(c.name), PlotterConfigParser::toXml(c)));
    }
    ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("a.pcf")), text));
    // The element also lacks sizeY and the text has no port, but only the first fault is reported.
    ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("C_bad.pcf")), pcf(kRoot, QStringLiteral("<paper sizeX=\"0\"/>"))));
    ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("d_broken.pcf")), QStringLiteral("<plotterConfig")));
    capture.clear();
    const QList<PlotterConfig> loaded = PlotterConfig::loadAll();
    ASSERT_EQ(loaded.size(), 2);
    // Sorting ignores case; in plain character order "B" would come before "a".
    EXPECT_EQ(loaded.at(0).name, sampleConfig().name); // a.pcf
    EXPECT_EQ(loaded.at(1).name, QStringLiteral("B.PCF"));
    const QStringList errors = capture.lines(LogError);
    // Unreadable files are skipped with one error each and do not stop the others from loading.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors.at(0), QStringLiteral("can not read C_bad.pcf:invalid sizeX attr in [paper] line:2"));
    EXPECT_TRUE(errors.at(1).startsWith(QStringLiteral("can not read d_broken.pcf:"))) << qPrintable(errors.at(1));
    EXPECT_TRUE(errors.at(1).contains(QStringLiteral(" line:"))) << qPrintable(errors.at(1));
}

// The file has to reach the XML reader as raw bytes so that its declaration can decide the
// encoding. Decoded as UTF-8 beforehand, the lone byte E7 would be invalid and the name would be
// damaged.
TEST_F(PlotterFilesTest, FilesAreReadInTheEncodingTheyDeclare)
{
    QDir().mkpath(configFolder());
    QFile file(QDir(configFolder()).filePath(QStringLiteral("latin1.pcf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The literal is split after \xe7 because a hex escape takes as many hex digits as follow, and
    // the "a" of "age" would be read as part of it.
    file.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
               "<plotterConfig name=\"Tra\xe7" "age\" brand=\"b\" model=\"m\"><paper sizeX=\"1\" sizeY=\"1\"/>"
               "<ioPort><serial name=\"ttyS0\"/></ioPort></plotterConfig>");
    file.close();
    const QList<PlotterConfig> loaded = PlotterConfig::loadAll();
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded.at(0).name, QStringLiteral("Tra\u00e7age"));
}
