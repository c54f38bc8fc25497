/*
 * Feeds small job documents to PlotJobPreInterpreter and checks which device it finds and whether
 * the job has the one shape in which a session accepts it. A single call to preInterprete sets the
 * values, and the getters then report them, so the getters speak of the last document read.
 * Malformed text is not an error here and shows only in hasSingleNetworkTarget. An error text is
 * expected just for nesting that is too deep.
 */
#include "Server/PlotJobPreInterpreter.h"

#include "plotwire/PlotWire.h"

#include <gtest/gtest.h>

using namespace ZanSystem::Vantrel;

namespace {

// One document and the values expected after reading it. The initializers in the table are
// positional, so the order of the fields matters.
struct PreCase
{
    const char* what;
    const char* xml;
    bool remote;
    // 1 for a plotter element and 0 for a printer element. Without any device element the reader
    // reports 1, so this value alone doesn't show that a target was found.
    int type;
    const char* name;
    const char* brand;
    const char* model;
    // True only for one target in one network element, inside one device element of the job
    // header. The rows with false each break one part of this while the other values may still be
    // filled.
    bool singleTarget;
    bool error;
};

} // namespace

TEST(PreInterpreter, FindsTheTargetAndJudgesTheJobsShape)
{
    // Missing attributes read as empty strings and don't spoil the shape: the bare network printer
    // still counts as a single target. With several targets the first one supplies the values, so
    // plotters A and C give A. A fault after the target keeps what was read before it, but the
    // shape is then refused.
    const QList<PreCase> cases = {
        {"network target", "<plotJob><jobHeader name=\"j\"><device><network><plotter name=\"A\" brand=\"B\" model=\"M\"/>"
                           "</network></device></jobHeader></plotJob>",
         true, 1, "A", "B", "M", true, false},
        {"network after the plotter reads the same",
         "<plotJob><jobHeader><plotter name=\"A\" brand=\"B\" model=\"M\"/><network/></jobHeader></plotJob>",
         true, 1, "A", "B", "M", false, false},
        {"local printer", "<plotJob><jobHeader><device><printer name=\"Office\"/></device></jobHeader></plotJob>",
         false, 0, "Office", "", "", false, false},
        {"no device at all", "<plotJob><jobHeader/></plotJob>", false, 1, "", "", "", false, false},
        {"network printer, attributes missing",
         "<plotJob><jobHeader><device><network><printer/></network></device></jobHeader></plotJob>",
         true, 0, "", "", "", true, false},
        {"a second device element names another plotter",
         "<plotJob><jobHeader><device><network><plotter name=\"A\" brand=\"B\" model=\"M\"/></network></device>"
         "<device><plotter name=\"Other\"/></device></jobHeader></plotJob>",
         true, 1, "A", "B", "M", false, false},
        {"two targets in one network element",
         "<plotJob><jobHeader><device><network><plotter name=\"A\"/><plotter name=\"C\"/></network></device>"
         "</jobHeader></plotJob>",
         true, 1, "A", "", "", false, false},
        {"a plotter element elsewhere in the job",
         "<plotJob><jobHeader><device><network><plotter name=\"A\"/></network></device></jobHeader>"
         "<canvas><plotter name=\"Other\"/></canvas></plotJob>",
         true, 1, "A", "", "", false, false},
        {"the target outside the job header",
         "<plotJob><device><network><plotter name=\"A\"/></network></device></plotJob>", true, 1, "A", "", "",
         false, false},
        {"not well-formed after the target",
         "<plotJob><jobHeader><device><network><plotter name=\"A\"/></network></device></jobHeader><oops>",
         true, 1, "A", "", "", false, false},
        {"not XML", "hello", false, 1, "", "", "", false, false},
    };
    for (const PreCase& c : cases) {
        PlotJobPreInterpreter reader;
        const QString error = reader.preInterprete(QString::fromUtf8(c.xml));
        EXPECT_EQ(error.isEmpty(), !c.error) << c.what;
        EXPECT_EQ(reader.isRemoteJob(), c.remote) << c.what;
        EXPECT_EQ(reader.actualDeviceType(), c.type) << c.what;
        EXPECT_EQ(reader.deviceName(), QString::fromUtf8(c.name)) << c.what;
        EXPECT_EQ(reader.deviceBrand(), QString::fromUtf8(c.brand)) << c.what;
        EXPECT_EQ(reader.deviceModel(), QString::fromUtf8(c.model)) << c.what;
        EXPECT_EQ(reader.hasSingleNetworkTarget(), c.singleTarget) << c.what;
    }
}

// The second job names no device, so a value left over from the first would show up in one of the
// three checks.
TEST(PreInterpreter, AReaderIsReusableForTheNextJob)
{
    PlotJobPreInterpreter reader;
    reader.preInterprete(QStringLiteral(
        "<plotJob><jobHeader><device><network><plotter name=\"A\" brand=\"B\" model=\"M\"/></network></device>"
        "</jobHeader></plotJob>"));
    reader.preInterprete(QStringLiteral("<plotJob><jobHeader/></plotJob>"));
    EXPECT_FALSE(reader.isRemoteJob());
    EXPECT_TRUE(reader.deviceName().isEmpty());
    EXPECT_FALSE(reader.hasSingleNetworkTarget());
}

TEST(PreInterpreter, DeepNestingIsRefusedUnreadEvenPastAFault)
{
    const QString target = QStringLiteral("<plotJob><jobHeader><device><network><plotter name=\"P\" brand=\"B\" "
                                          "model=\"M\"/></network></device>");
    // The 40000 elements are opened and not closed, so the text is also not well-formed. The depth
    // has to be noticed before that fault matters.
    const QString deep = QStringLiteral("<a>").repeated(40000);
    // The stream reader stops at the control character; the recursive one goes on.
    for (const QString& xml : {target + deep, target + QChar(0x1c) + deep}) {
        PlotJobPreInterpreter reader;
        EXPECT_EQ(reader.preInterprete(xml), QLatin1String(PlotWire::kTooDeep));
        // The valid target stands before the deep part. A reader that took values while it
        // measured the depth would already report a remote job here.
        EXPECT_FALSE(reader.isRemoteJob()) << "nothing was read";
    }
}
