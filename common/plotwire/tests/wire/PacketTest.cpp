/*
 * Checks the XML packets exchanged with the plot service and the guard against deep nesting. A
 * packet is filled by parseXml(), which returns an error text, or an empty string when it has no
 * fault to report, and is turned back into text by toXmlString(). Several device list tests go
 * through both directions, since what is read must survive being written and read again. The
 * helpers at the top build device lists that differ only in the part under test. xmlDepthWithin()
 * is tested alone first, then through the packets' readers.
 */
#include "plotwire/PlotWire.h"

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;

namespace {

// The device list of the service's documented example exchange.
const char* const kExampleList =
    "<queryDeviceListRet><result>OK</result><deviceList><device name=\"Cutter A\" type=\"plotter\" "
    "brand=\"Brand1\" model=\"Model1\" scalex=\"1\" scaley=\"0.998\"><frameSize>unlimited</frameSize>"
    "<paper symbol=\"Roll 160\" isDefault=\"true\"><size>-1 160</size><margins>1 1 1 1</margins></paper>"
    "<paper symbol=\"Sheet 90\"><size>120 90</size><margins>0.5 0.5 0.5 0.5</margins></paper></device>"
    "</deviceList></queryDeviceListRet>";

PlotPaperInfo paper(const char* symbol, double x, double y, double m)
{
    PlotPaperInfo p;
    p.symbol = QString::fromUtf8(symbol);
    p.sizeX = x;
    p.sizeY = y;
    p.marginLeft = p.marginTop = p.marginRight = p.marginBottom = m;
    return p;
}

QString deviceList(const QString& devices)
{
    return QStringLiteral("<queryDeviceListRet><result>OK</result><deviceList>%1</deviceList></queryDeviceListRet>")
        .arg(devices);
}

// The type, the scales and the default mark are left out, so the reader's own values for them
// apply. The three texts go in with one arg() call, which does not look for place markers in text
// it has just inserted.
QString oneDevice(const QString& frame, const QString& size, const QString& margins)
{
    return deviceList(QStringLiteral("<device name=\"D\"><frameSize>%1</frameSize><paper symbol=\"P\">"
                                     "<size>%2</size><margins>%3</margins></paper></device>")
                          .arg(frame, size, margins));
}

} // namespace

TEST(PlotWirePackets, ExampleDeviceListReadsAndWritesBack)
{
    PlotNetworkQueryDeviceListRet packet;
    ASSERT_EQ(packet.parseXml(QString::fromLatin1(kExampleList)), QString());
    EXPECT_EQ(packet.result, QStringLiteral("OK"));
    ASSERT_EQ(packet.deviceList.size(), 1);
    const PlotDeviceInfo& d = packet.deviceList.at(0);
    EXPECT_EQ(d.name, QStringLiteral("Cutter A"));
    EXPECT_EQ(d.type, PlotDevicePlotterType);
    EXPECT_EQ(d.brand, QStringLiteral("Brand1"));
    EXPECT_EQ(d.model, QStringLiteral("Model1"));
    EXPECT_TRUE(d.isRemote);
    EXPECT_DOUBLE_EQ(d.scaleX, 1.0);
    EXPECT_DOUBLE_EQ(d.scaleY, 0.998);
    EXPECT_DOUBLE_EQ(d.frameSize, -1.0);
    EXPECT_EQ(d.currentPaperIndex, 0);
    ASSERT_EQ(d.papers.size(), 2);
    EXPECT_EQ(d.papers.at(0).symbol, QStringLiteral("Roll 160"));
    EXPECT_DOUBLE_EQ(d.papers.at(0).sizeX, -1.0);
    EXPECT_DOUBLE_EQ(d.papers.at(1).marginBottom, 0.5);

    // The sample is already in the writer's own form, so the text must match to the letter:
    // attribute order, number format, and isDefault on the default paper alone.
    EXPECT_EQ(packet.toXmlString(), QString::fromLatin1(kExampleList));
}

TEST(PlotWirePackets, DeviceListWriting)
{
    PlotNetworkQueryDeviceListRet packet;
    packet.result = QStringLiteral("OK");
    PlotDeviceInfo bare;
    bare.name = QStringLiteral("no papers");
    PlotDeviceInfo odd;
    odd.name = QStringLiteral("A & <B> \"C\"");
    odd.type = PlotDevicePrinterType;
    // A frame size of 0 is written as unlimited and so comes back as -1, while 150 survives as it
    // is.
    odd.frameSize = 0.0;
    odd.currentPaperIndex = 1;
    odd.papers << paper("a", 1, 2, 0) << paper("b&", 3, 4, 0.25) << paper("c", 5, 6, 0);
    PlotDeviceInfo none = odd;
    none.name = QStringLiteral("none");
    none.frameSize = 150.0;
    // With -1 no paper gets the default mark. The reader falls back to the first paper when it
    // finds no mark, so this index comes back as 0 below.
    none.currentPaperIndex = -1;
    packet.deviceList << bare << odd << none;

    const QString xml = packet.toXmlString();
    EXPECT_FALSE(xml.contains(QStringLiteral("no papers")));
    EXPECT_EQ(xml.count(QStringLiteral("isDefault")), 1);
    EXPECT_TRUE(xml.contains(QStringLiteral("<paper symbol=\"b&amp;\" isDefault=\"true\"><size>3 4</size>"
                                            "<margins>0.25 0.25 0.25 0.25</margins>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<frameSize>unlimited</frameSize>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<frameSize>150</frameSize>")));

    PlotNetworkQueryDeviceListRet back;
    ASSERT_EQ(back.parseXml(xml), QString());
    ASSERT_EQ(back.deviceList.size(), 2);
    EXPECT_EQ(back.deviceList.at(0).name, odd.name);
    EXPECT_EQ(back.deviceList.at(0).type, PlotDevicePrinterType);
    EXPECT_EQ(back.deviceList.at(0).currentPaperIndex, 1);
    EXPECT_EQ(back.deviceList.at(0).papers.at(1).symbol, QStringLiteral("b&"));
    EXPECT_DOUBLE_EQ(back.deviceList.at(0).frameSize, -1.0);
    EXPECT_DOUBLE_EQ(back.deviceList.at(1).frameSize, 150.0);
    EXPECT_EQ(back.deviceList.at(1).currentPaperIndex, 0);

    PlotNetworkQueryDeviceListRet empty;
    EXPECT_EQ(empty.toXmlString(), QStringLiteral("<queryDeviceListRet><result></result><deviceList/>"
                                                  "</queryDeviceListRet>"));
}

TEST(PlotWirePackets, DeviceListValues)
{
    struct Case { QString xml; const char* error; };
    // Size needs two numbers with the second above 0, margins need four, and further numbers are
    // ignored. Pieces that are not numbers are dropped before counting, so 1 x 2 3 4 has its four
    // while 1 2 3 is one short. The frame size word must be in lower case.
    const Case cases[] = {
        {oneDevice("unlimited", "1 2", "1 2 3 4"), ""},
        {oneDevice("12.5", "1 2 3", "1 2 3 4 5"), ""},
        {oneDevice("big", "1 2", "1 2 3 4"), "invalid frameSize"},
        {oneDevice("Unlimited", "1 2", "1 2 3 4"), "invalid frameSize"},
        {oneDevice("1", "5", "1 2 3 4"), "invalid paper size"},
        {oneDevice("1", "5 0", "1 2 3 4"), "invalid paper size"},
        {oneDevice("1", "5 1", "1 2 3"), "invalid paper margins"},
        {oneDevice("1", "5 1", "1 x 2 3 4"), ""},
        {deviceList("<device name=\"\"><paper symbol=\"a\"/></device>"), "missing name attr in [device]"},
        {deviceList("<device name=\"d\"><paper/></device>"), "missing symbol attr in [paper]"},
    };
    // The last two rows also lack a paper size, yet the attribute is what gets reported: a missing
    // name or symbol is noticed before the paper is checked as a whole.
    for (const Case& c : cases) {
        PlotNetworkQueryDeviceListRet packet;
        EXPECT_EQ(packet.parseXml(c.xml), QString::fromLatin1(c.error)) << qPrintable(c.xml);
    }

    PlotNetworkQueryDeviceListRet lenient;
    ASSERT_EQ(lenient.parseXml(oneDevice("1", "5 1", "1 x 2 3 4")), QString());
    EXPECT_DOUBLE_EQ(lenient.deviceList.at(0).papers.at(0).marginBottom, 4.0);

    // Capital "True" is no default; a device without papers is dropped;
    // scales that do not read become 0; type words as the engine's.
    PlotNetworkQueryDeviceListRet packet;
    ASSERT_EQ(packet.parseXml(deviceList(
                  "<device name=\"a\" type=\"network\" scalex=\"x\"><paper symbol=\"p\" isDefault=\"True\">"
                  "<size>1 1</size><margins>0 0 0 0</margins></paper><paper symbol=\"q\"><size>1 1</size>"
                  "<margins>0 0 0 0</margins></paper></device><device name=\"empty\"/>")),
              QString());
    ASSERT_EQ(packet.deviceList.size(), 1);
    EXPECT_EQ(packet.deviceList.at(0).currentPaperIndex, 0);
    EXPECT_EQ(packet.deviceList.at(0).type, PlotDeviceNetworkType);
    EXPECT_DOUBLE_EQ(packet.deviceList.at(0).scaleX, 0.0);
    // This device has no scaley at all: a missing scale reads as 0 too, not as 1.
    EXPECT_DOUBLE_EQ(packet.deviceList.at(0).scaleY, 0.0);

    PlotNetworkQueryDeviceListRet broken;
    EXPECT_FALSE(broken.parseXml(QStringLiteral("<queryDeviceListRet><result>OK</resu")).isEmpty());
}

// Every field a read device list holds, so that two reads can be compared.
QString describe(const PlotNetworkQueryDeviceListRet& packet)
{
    QStringList lines{packet.result};
    for (const PlotDeviceInfo& d : packet.deviceList) {
        lines << QStringLiteral("device %1 %2 %3 %4 %5 %6 %7 %8 %9")
                     .arg(d.name, QString::number(d.type), d.brand, d.model, numberToString(d.scaleX),
                          numberToString(d.scaleY), numberToString(d.frameSize),
                          QString::number(d.currentPaperIndex), QString::number(d.isRemote));
        for (const PlotPaperInfo& p : d.papers)
            lines << QStringLiteral("paper %1 %2 %3").arg(p.symbol, doubleListToString({p.sizeX, p.sizeY}),
                                                          doubleListToString({p.marginLeft, p.marginTop,
                                                                              p.marginRight, p.marginBottom}));
    }
    return lines.join(QLatin1Char('\n'));
}

// What the reader takes is a device list it can write and read again.
TEST(PlotWirePackets, DeviceListsReadBackAsWritten)
{
    // Inputs that are odd but accepted: extra numbers, a negative first size, margins left out or
    // placed before the size, a paper outside any device. They pin how far the reader bends; one
    // that is refused stops the test with its error.
    const QString accepted[] = {
        QString::fromLatin1(kExampleList),
        oneDevice("unlimited", "1 2", "1 2 3 4"),
        oneDevice("12.5", "1 2 3", "1 2 3 4 5"),
        oneDevice("1", "5 1", "1 x 2 3 4"),
        oneDevice("0", "-3 1", "0 0 0 0"),
        deviceList("<device name=\"a\" type=\"network\" scalex=\"x\"><paper symbol=\"p\" isDefault=\"True\">"
                   "<size>1 1</size><margins>0 0 0 0</margins></paper><paper symbol=\"q\"><size>1 1</size>"
                   "<margins>0 0 0 0</margins></paper></device><device name=\"empty\"/>"),
        deviceList("<device name=\"d\"><paper symbol=\"p\"><size>4 5</size></paper></device>"),
        deviceList("<device name=\"A &amp; B\" type=\"printer\"><frameSize>7</frameSize><paper symbol=\"x\">"
                   "<margins>1 1 1 1</margins><size>2 3</size></paper></device><paper symbol=\"stray\">"
                   "<size>1 1</size></paper>"),
    };
    for (const QString& xml : accepted) {
        PlotNetworkQueryDeviceListRet first;
        ASSERT_EQ(first.parseXml(xml), QString()) << qPrintable(xml);
        // This text is not compared with the input, which may spell the same list in another way.
        // From here on it has to be stable: reading it and writing it again gives the same text.
        const QString written = first.toXmlString();
        PlotNetworkQueryDeviceListRet second;
        ASSERT_EQ(second.parseXml(written), QString()) << qPrintable(written);
        EXPECT_EQ(second.toXmlString(), written) << qPrintable(xml);
        for (const PlotDeviceInfo& device : second.deviceList) {
            EXPECT_FALSE(device.name.isEmpty()) << qPrintable(xml);
            for (const PlotPaperInfo& p : device.papers)
                EXPECT_GT(p.sizeY, 0.0) << qPrintable(xml);
        }
        // This also binds the reader to settle odd values at once. A frame size of 0 would be
        // written as unlimited and read back as -1, so the first read must already have turned 0
        // into -1.
        EXPECT_EQ(describe(second), describe(first)) << qPrintable(xml);
    }
}

// A device inside a device and a paper without its size are refused: read
// as they stand they would give a device without a name, or a paper of
// 0 x 0, which no reader takes back.
TEST(PlotWirePackets, NestedDevicesAndSizelessPapersAreRefused)
{
    const char* const paper = "<paper symbol=\"p\"><size>1 2</size><margins>0 0 0 0</margins></paper>";
    struct Case { QString xml; const char* error; };
    // A nested device is refused whether or not the outer one has papers of its own. A size counts
    // as missing if the element is absent or empty; margins may be absent, as the accepted lists
    // above show.
    const Case cases[] = {
        {deviceList(QStringLiteral("<device name=\"outer\">%1<device name=\"inner\">%1</device>%1</device>")
                        .arg(QLatin1String(paper))),
         "device inside [device]"},
        {deviceList(QStringLiteral("<device name=\"outer\"><device name=\"inner\">%1</device></device>")
                        .arg(QLatin1String(paper))),
         "device inside [device]"},
        {deviceList(QStringLiteral("<device name=\"d\"><paper symbol=\"a\">%1</paper></device>")
                        .arg(QLatin1String(paper))),
         "paper inside [paper]"},
        {deviceList("<device name=\"d\"><paper symbol=\"a\"><margins>0 0 0 0</margins></paper></device>"),
         "invalid paper size"},
        {deviceList("<device name=\"d\"><paper symbol=\"a\"/></device>"), "invalid paper size"},
        {deviceList("<device name=\"d\"><paper symbol=\"a\"><size/></paper></device>"), "invalid paper size"},
    };
    for (const Case& c : cases) {
        PlotNetworkQueryDeviceListRet packet;
        EXPECT_EQ(packet.parseXml(c.xml), QString::fromLatin1(c.error)) << qPrintable(c.xml);
    }
}

TEST(PlotWirePackets, SessionAndJobReplies)
{
    PlotNetworkInitSession request;
    request.userName = QStringLiteral("cut&ter <2>");
    request.passwordHash = QStringLiteral("0123456789abcdef0123456789abcdef");
    request.appName = QStringLiteral("PatternApp");
    request.appVersion = QString();
    const QString xml = request.toXmlString();
    EXPECT_EQ(xml, QStringLiteral("<initSession><username>cut&amp;ter &lt;2&gt;</username><passwordHash>"
                                  "0123456789abcdef0123456789abcdef</passwordHash><appName>PatternApp</appName>"
                                  "<appVersion></appVersion></initSession>"));
    // The service's reader: any order, extra elements, another root.
    PlotNetworkInitSession read;
    EXPECT_EQ(read.parseXml(xml), QString());
    EXPECT_EQ(read.userName, request.userName);
    EXPECT_EQ(read.passwordHash, request.passwordHash);
    // The same object is read into several times. Values from an earlier text must not remain, so
    // after another root or a cut text userName is empty, not the u read here.
    EXPECT_EQ(read.parseXml(QStringLiteral("<initSession><x/><appVersion>2</appVersion><username>u</username>"
                                           "</initSession>")),
              QString());
    EXPECT_EQ(read.userName, QStringLiteral("u"));
    EXPECT_EQ(read.appVersion, QStringLiteral("2"));
    EXPECT_EQ(read.parseXml(QStringLiteral("<other><username>u</username></other>")), QString());
    EXPECT_EQ(read.userName, QString());
    // Cut text gives no error here, unlike in the device list. A caller sees only empty values and
    // cannot tell a broken request from an empty one by the return value.
    EXPECT_EQ(read.parseXml(QStringLiteral("<initSession><username>u")), QString());
    EXPECT_EQ(read.userName, QString());
    // The event-driven reader of the same packet.
    PlotNetworkInitSession sax;
    // The cast selects the base class's parseXml(); called on the object itself, the name finds
    // the session packet's own reader used above.
    EXPECT_EQ(static_cast<AbstractPlotNetworkPacket&>(sax).parseXml(xml), QString());
    EXPECT_EQ(sax.userName, request.userName);

    PlotNetworkInitSessionRet ret;
    ret.result = QStringLiteral("AUTH_FAILED");
    EXPECT_EQ(ret.toXmlString(), QStringLiteral("<initSessionRet><result>AUTH_FAILED</result></initSessionRet>"));
    PlotNetworkInitSessionRet retBack;
    EXPECT_EQ(retBack.parseXml(ret.toXmlString()), QString());
    EXPECT_EQ(retBack.result, QStringLiteral("AUTH_FAILED"));

    struct Job { const char* xml; const char* error; const char* result; int rid; };
    // A missing job id is no error and reads as 0, so 0 stands for no id. An id that is not a
    // whole number is an error: 1.5 is not cut to 1, and the result read before it is kept.
    // Unknown elements are passed over and leave result empty.
    const Job jobs[] = {
        {"<addPlotJobRet><result>OK</result><serverJobRID>17</serverJobRID></addPlotJobRet>", "", "OK", 17},
        {"<addPlotJobRet><result>PAPER_NOT_AVALIABLE</result></addPlotJobRet>", "", "PAPER_NOT_AVALIABLE", 0},
        {"<addPlotJobRet><result>OK</result><serverJobRID>1.5</serverJobRID></addPlotJobRet>",
         "invalid server job rid", "OK", 0},
        {"<addPlotJobRet><result>OK</result><serverJobRID>x</serverJobRID></addPlotJobRet>",
         "invalid server job rid", "OK", 0},
        {"<addPlotJobRet><other>OK</other></addPlotJobRet>", "", "", 0},
    };
    for (const Job& j : jobs) {
        PlotNetworkAddPlotJobRet packet;
        EXPECT_EQ(packet.parseXml(QString::fromLatin1(j.xml)), QString::fromLatin1(j.error)) << j.xml;
        EXPECT_EQ(packet.result, QString::fromLatin1(j.result)) << j.xml;
        EXPECT_EQ(packet.serverJobRID, j.rid) << j.xml;
    }
    PlotNetworkAddPlotJobRet job;
    job.result = QStringLiteral("OK");
    job.serverJobRID = 42;
    EXPECT_EQ(job.toXmlString(),
              QStringLiteral("<addPlotJobRet><result>OK</result><serverJobRID>42</serverJobRID></addPlotJobRet>"));
}

TEST(PlotWirePackets, DeepNestingRefusedUnread)
{
    const auto nested = [](const QString& root, int depth) {
        return QStringLiteral("<%1>").arg(root) + QStringLiteral("<a>").repeated(depth)
            + QStringLiteral("</a>").repeated(depth) + QStringLiteral("</%1>").arg(root);
    };
    // The limit itself is allowed: the root and kMaxXmlDepth - 1 elements inside it make exactly
    // kMaxXmlDepth levels, and one more is refused.
    EXPECT_TRUE(xmlDepthWithin(nested(QStringLiteral("r"), PlotWire::kMaxXmlDepth - 1)));
    EXPECT_FALSE(xmlDepthWithin(nested(QStringLiteral("r"), PlotWire::kMaxXmlDepth)));
    // Unclosed elements count as they open.
    EXPECT_FALSE(xmlDepthWithin(QStringLiteral("<a>").repeated(40000)));
    // Only depth is judged. Text without tags has none and passes, so this check does not stand in
    // for a syntax check.
    EXPECT_TRUE(xmlDepthWithin(QStringLiteral("not xml")));
    // A control character stops the stream reader but not the recursive
    // ones: the tags after it count as well, and only real tags count.
    const QString fault = QStringLiteral("<r>") + QChar(0x1c);
    // In the second row the characters after each opening tag are plain text and close nothing, so
    // the depth reaches 1001. In the third, brackets inside an attribute value, a comment or CDATA
    // open nothing; counted once per repeat they would pass the limit. Declared entities are
    // refused even in shallow text, since their content can bring in further tags.
    const struct { const char* what; QString text; bool within; } faulty[] = {
        {"deep after the fault", fault + QStringLiteral("<a>").repeated(40000), false},
        {"text that looks like a closing tag", fault + QStringLiteral("<a>/>").repeated(1000), false},
        {"shallow after the fault", fault + QStringLiteral("<a b='<c>'/><!-- <d> --><![CDATA[<e>]]>").repeated(1000),
         true},
        {"entities declared", QStringLiteral("<!DOCTYPE r [<!ENTITY e \"<a>\">]>") + fault, false},
    };
    for (const auto& c : faulty)
        EXPECT_EQ(xmlDepthWithin(c.text), c.within) << c.what;

    // The nested texts are well formed, so the refusals are about depth, not syntax. At 40000
    // levels a reader that recursed once per element could exhaust the stack.
    const int deep = 40000;
    PlotNetworkQueryDeviceListRet list;
    EXPECT_FALSE(list.parseXml(nested(QStringLiteral("queryDeviceListRet"), deep)).isEmpty());
    EXPECT_TRUE(list.deviceList.isEmpty());
    PlotNetworkAddPlotJobRet job;
    EXPECT_FALSE(job.parseXml(nested(QStringLiteral("addPlotJobRet"), deep)).isEmpty());
    PlotNetworkInitSessionRet ret;
    EXPECT_FALSE(ret.parseXml(nested(QStringLiteral("initSessionRet"), deep)).isEmpty());

    // The service's session reader takes it as malformed: empty values.
    PlotNetworkInitSession session;
    const QString deepSession = QStringLiteral("<initSession><username>u</username>")
        + QStringLiteral("<a>").repeated(deep) + QStringLiteral("</a>").repeated(deep) + QStringLiteral("</initSession>");
    // No error even here, in keeping with the session reader above, so the empty name is the only
    // sign. The username stands before the deep part and still does not come through.
    EXPECT_EQ(session.parseXml(deepSession), QString());
    EXPECT_EQ(session.userName, QString());
}
