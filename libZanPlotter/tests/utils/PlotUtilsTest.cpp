/*
 * Checks the PlotUtils helpers that turn plot settings into stored texts and back, convert values,
 * match paper sizes and find folders and shared plotters. The text, value and paper tests call
 * static functions and compare results with fixed tables, so a changed spelling or fallback shows
 * up as a failed row. The folder tests touch real files. They use a fixture that switches the
 * application's names, writes the shared-plotter map and puts the global state back afterwards.
 * Output flags are mostly seeded with the wrong answer first, so a function that forgets to set
 * them fails too.
 */
#include "LogCapture.h"
#include "TestSupport.h"

#include "PlotUtils.h"
#include "ZanCoreApplication.h"
#include "support/FreshEngineState.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace ZanSystem;
using ZanSystem::Plot::PlotUtils;

namespace {

// Answers every text of one context with a marked form.
class MarkingTranslator : public QTranslator
{
public:
    // Keeps the pointer and makes no copy, so the text must outlive the translator. The string
    // literal passed further down does.
    explicit MarkingTranslator(const char* context) : m_context(context) {}
    // A QTranslator with no file loaded reports itself empty. This one answers from code, so it
    // has to say that it does hold texts.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        // A null string means "not translated here", so Qt goes on to other translators and
        // finally to the source text. Texts of other contexts therefore stay as they were.
        if (qstrcmp(context, m_context) != 0)
            return QString();
        // "Even" becomes "<Even>", a form no real text has, so a test can tell whether a text went
        // through translation.
        return QStringLiteral("<%1>").arg(QString::fromLatin1(source));
    }

private:
    const char* m_context;
};

} // namespace

// Each row is checked in both directions, so the text written for a value must read back as that
// same value. The texts are matched letter by letter, including the mixed case of "XOnXOff" and
// the lower case of "hardware".
TEST(PlotUtilsTexts, SerialSettingsBothWays)
{
    struct Parity { QSerialPort::Parity value; const char* text; };
    for (const Parity& c : {Parity{QSerialPort::OddParity, "Odd"}, Parity{QSerialPort::EvenParity, "Even"},
                            Parity{QSerialPort::MarkParity, "Mark"}, Parity{QSerialPort::SpaceParity, "Space"},
                            Parity{QSerialPort::NoParity, "None"}}) {
        // The flag false asks for the untranslated text, the form that the reverse function
        // understands.
        EXPECT_EQ(PlotUtils::serialPortParityToString(c.value, false), QLatin1String(c.text));
        EXPECT_EQ(PlotUtils::stringToSerialPortParity(QLatin1String(c.text)), c.value) << c.text;
    }
    struct Flow { QSerialPort::FlowControl value; const char* text; };
    for (const Flow& c : {Flow{QSerialPort::HardwareControl, "hardware"}, Flow{QSerialPort::SoftwareControl, "XOnXOff"},
                          Flow{QSerialPort::NoFlowControl, "off"}}) {
        EXPECT_EQ(PlotUtils::serialPortFlowCtrlToString(c.value), QLatin1String(c.text));
        EXPECT_EQ(PlotUtils::stringToSerialPortFlowCtrl(QLatin1String(c.text)), c.value) << c.text;
    }
    // One and a half stop bits are written with a point, "1.5", whatever the locale's decimal
    // sign.
    struct Stop { QSerialPort::StopBits value; const char* text; };
    for (const Stop& c : {Stop{QSerialPort::OneAndHalfStop, "1.5"}, Stop{QSerialPort::TwoStop, "2"},
                          Stop{QSerialPort::OneStop, "1"}}) {
        EXPECT_EQ(PlotUtils::serialPortStopBitToString(c.value), QLatin1String(c.text));
        EXPECT_EQ(PlotUtils::stringToSerialPortStopBit(QLatin1String(c.text)), c.value) << c.text;
    }
    struct Data { QSerialPort::DataBits value; const char* text; };
    for (const Data& c : {Data{QSerialPort::Data5, "5"}, Data{QSerialPort::Data6, "6"}, Data{QSerialPort::Data7, "7"},
                          Data{QSerialPort::Data8, "8"}}) {
        EXPECT_EQ(PlotUtils::serialPortDataBitToString(c.value), QLatin1String(c.text));
        EXPECT_EQ(PlotUtils::stringToSerialPortDataBit(QLatin1String(c.text)), c.value) << c.text;
    }
    // The text of a baud rate is its plain decimal number, so the expected text is built from the
    // rate and needs no table.
    for (int rate : {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200}) {
        const auto baud = QSerialPort::BaudRate(rate);
        EXPECT_EQ(PlotUtils::serialPortBaudRateToString(baud), QString::number(rate));
        EXPECT_EQ(PlotUtils::stringToSerialPortBaudRate(QString::number(rate)), baud);
    }
}

// Pins the fallbacks. Reading is exact: a different case ("odd", "Hardware"), a decimal comma
// ("1,5") or a leading blank (" 19200") counts as unknown and gives the default, with no error
// reported.
TEST(PlotUtilsTexts, UnknownSerialValuesAndTexts)
{
    // Casting -1 makes a value that matches none of the handled enumerators, which forces the
    // default branch.
    EXPECT_EQ(PlotUtils::serialPortParityToString(QSerialPort::Parity(-1), false), QStringLiteral("None"));
    EXPECT_EQ(PlotUtils::stringToSerialPortParity(QStringLiteral("odd")), QSerialPort::NoParity);
    EXPECT_EQ(PlotUtils::stringToSerialPortParity(QString()), QSerialPort::NoParity);
    EXPECT_EQ(PlotUtils::serialPortFlowCtrlToString(QSerialPort::FlowControl(-1)), QStringLiteral("off"));
    EXPECT_EQ(PlotUtils::stringToSerialPortFlowCtrl(QStringLiteral("Hardware")), QSerialPort::NoFlowControl);
    EXPECT_EQ(PlotUtils::serialPortStopBitToString(QSerialPort::StopBits(-1)), QStringLiteral("1"));
    EXPECT_EQ(PlotUtils::stringToSerialPortStopBit(QStringLiteral("1,5")), QSerialPort::OneStop);
    // Unknown data bits fall back to 5, not to the more usual 8, and this holds in both
    // directions.
    EXPECT_EQ(PlotUtils::serialPortDataBitToString(QSerialPort::DataBits(-1)), QStringLiteral("5"));
    EXPECT_EQ(PlotUtils::stringToSerialPortDataBit(QStringLiteral("9")), QSerialPort::Data5);
    // The two directions differ here: an unsupported rate such as 110 is written as "-1", while
    // the text "110" is read as 9600.
    EXPECT_EQ(PlotUtils::serialPortBaudRateToString(QSerialPort::BaudRate(110)), QStringLiteral("-1"));
    EXPECT_EQ(PlotUtils::stringToSerialPortBaudRate(QStringLiteral("110")), QSerialPort::Baud9600);
    EXPECT_EQ(PlotUtils::stringToSerialPortBaudRate(QStringLiteral(" 19200")), QSerialPort::Baud9600);
}

// The flag selects between a text for the user and a text for storage. Storage has to stay
// untranslated, because a file written under one language must be readable under another.
TEST(PlotUtilsTexts, ParityDisplayTextIsTranslatedFileTextIsNot)
{
    // The context must equal the one PlotUtils uses for its translations, otherwise the translator
    // returns null and the marks never appear.
    MarkingTranslator translator("PlotUtils");
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(PlotUtils::serialPortParityToString(QSerialPort::EvenParity, true), QStringLiteral("<Even>"));
    EXPECT_EQ(PlotUtils::serialPortParityToString(QSerialPort::NoParity, true), QStringLiteral("<None>"));
    EXPECT_EQ(PlotUtils::serialPortParityToString(QSerialPort::EvenParity, false), QStringLiteral("Even"));
    // Only the file texts read back.
    EXPECT_EQ(PlotUtils::stringToSerialPortParity(QStringLiteral("<Even>")), QSerialPort::NoParity);
    // The translator is a local object and is installed for the whole application, so it is taken
    // out before it goes out of scope and the marked texts end with this test.
    QCoreApplication::removeTranslator(&translator);
}

// Three more text pairs with exact, case-sensitive matching. Whatever is not recognised becomes
// landscape, centimetres or plotter.
TEST(PlotUtilsTexts, OrientationUnitAndDeviceType)
{
    EXPECT_EQ(PlotUtils::printerPaperOrientationToString(QPrinter::Portrait), QStringLiteral("portrait"));
    EXPECT_EQ(PlotUtils::printerPaperOrientationToString(QPrinter::Landscape), QStringLiteral("landscape"));
    EXPECT_EQ(PlotUtils::stringToPrinterPaperOrientation(QStringLiteral("portrait")), QPrinter::Portrait);
    EXPECT_EQ(PlotUtils::stringToPrinterPaperOrientation(QStringLiteral("landscape")), QPrinter::Landscape);
    // The capital P makes this an unknown text, and the fallback is Landscape, the opposite of
    // what the word seems to say.
    EXPECT_EQ(PlotUtils::stringToPrinterPaperOrientation(QStringLiteral("Portrait")), QPrinter::Landscape);

    EXPECT_EQ(PlotUtils::dimensionUnitToString(PlotUtils::DimensionUnitInch), QStringLiteral("in"));
    EXPECT_EQ(PlotUtils::dimensionUnitToString(PlotUtils::DimensionUnitCm), QStringLiteral("cm"));
    // A unit outside the enumeration is written as "cm", the same default that reading uses.
    EXPECT_EQ(PlotUtils::dimensionUnitToString(PlotUtils::DimensionUnit(5)), QStringLiteral("cm"));
    EXPECT_EQ(PlotUtils::stringToDimensionUnit(QStringLiteral("in")), PlotUtils::DimensionUnitInch);
    EXPECT_EQ(PlotUtils::stringToDimensionUnit(QStringLiteral("cm")), PlotUtils::DimensionUnitCm);
    EXPECT_EQ(PlotUtils::stringToDimensionUnit(QStringLiteral("IN")), PlotUtils::DimensionUnitCm);

    struct Type { PlotDeviceType value; const char* text; };
    for (const Type& c : {Type{PlotDevicePrinterType, "printer"}, Type{PlotDevicePlotterType, "plotter"},
                          Type{PlotDeviceNetworkType, "network"}}) {
        EXPECT_EQ(PlotUtils::plotDeviceTypeToString(c.value), QLatin1String(c.text));
        EXPECT_EQ(PlotUtils::stringToPlotDeviceType(QLatin1String(c.text)), c.value) << c.text;
    }
    // Plotter is the fallback both for an unknown value and for an empty or differently spelled
    // text.
    EXPECT_EQ(PlotUtils::plotDeviceTypeToString(PlotDeviceType(7)), QStringLiteral("plotter"));
    EXPECT_EQ(PlotUtils::stringToPlotDeviceType(QString()), PlotDevicePlotterType);
    EXPECT_EQ(PlotUtils::stringToPlotDeviceType(QStringLiteral("Printer")), PlotDevicePlotterType);
}

// The conversion uses 0.39375 inch per centimetre: 2.54 * 0.39375 = 1.000125. The exact factor 1 /
// 2.54 would give 1.0.
TEST(PlotUtilsValues, CmToUnitUsesTheDeviceInch)
{
    EXPECT_NEAR(PlotUtils::cmToUnit(2.54, PlotUtils::DimensionUnitInch), 1.000125, 1e-6);
    // Guards against replacing the factor with the exact one, which would change converted lengths
    // by about one part in 8000.
    EXPECT_NE(PlotUtils::cmToUnit(2.54, PlotUtils::DimensionUnitInch), 1.0);
    EXPECT_DOUBLE_EQ(PlotUtils::cmToUnit(2.54, PlotUtils::DimensionUnitCm), 2.54);
    // A unit that is not inch leaves the number unchanged, so an unknown unit behaves like
    // centimetres.
    EXPECT_DOUBLE_EQ(PlotUtils::cmToUnit(3.0, PlotUtils::DimensionUnit(9)), 3.0);
}

// A backslash takes up to three following characters as a decimal character code, so "\065" gives
// code 65, "A". In "\0651" the fourth digit is left over and stays as text, giving "A1". Three
// characters that are no number, as in "\xyz!", are still consumed and give code 0. Near the end
// of the text fewer than three are enough: "end\12" ends in code 12.
TEST(PlotUtilsValues, EscapesBecomeCharacters)
{
    struct Case { QString in; QString out; };
    // Code 0 as a real character. The expected strings need it inside them, where a C string
    // literal would end.
    const QChar nul(0);
    // Backslashes are doubled for the C++ compiler, so "A\\065B" is the six-character text A\065B.
    // In the row "\\092065", code 92 is itself a backslash, which then takes 065 and becomes "A".
    const Case cases[] = {
        {QStringLiteral("no escapes here"), QStringLiteral("no escapes here")},
        {QStringLiteral("A\\065B"), QStringLiteral("AAB")},
        {QStringLiteral("\\027E"), QString(QChar(27)) + QLatin1Char('E')},
        {QStringLiteral("\\x"), QString(nul)},
        {QStringLiteral("\\xyz!"), QString(nul) + QLatin1Char('!')},
        {QStringLiteral("\\0651"), QStringLiteral("A1")},
        {QStringLiteral("end\\12"), QStringLiteral("end") + QChar(12)},
        {QStringLiteral("end\\"), QStringLiteral("end") + nul},
        // The produced backslash is found again; with nothing after it, it becomes code 0.
        {QStringLiteral("\\092"), QString(nul)},
        {QStringLiteral("\\092065"), QStringLiteral("A")},
        {QStringLiteral("a\\066\\067"), QStringLiteral("aBC")},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        // The function rewrites its argument in place, so it gets a copy and c.in stays intact for
        // the failure message.
        QString text = c.in;
        PlotUtils::escapeAsciiValueToCharacter(text);
        EXPECT_EQ(text, c.out) << qPrintable(c.in);
    }
}

// Numbers are written with six significant digits and joined by single blanks, so 0.1234567 loses
// its last digit and 1234567 turns to exponent form. Reading splits at blanks and drops every
// piece that is not a number.
TEST(PlotUtilsValues, DoubleLists)
{
    EXPECT_EQ(PlotUtils::doubleListToString({1.0, 2.5, 0.1234567}), QStringLiteral("1 2.5 0.123457"));
    EXPECT_EQ(PlotUtils::doubleListToString({}), QString());
    EXPECT_EQ(PlotUtils::doubleListToString({-0.5, 1234567.0}), QStringLiteral("-0.5 1.23457e+06"));
    EXPECT_EQ(PlotUtils::stringToDoubleList(QStringLiteral("1  2.5 x 3")), (QList<double>{1.0, 2.5, 3.0}));
    // "1,5" is not a number with a decimal comma and is not split into 1 and 5 either. The whole
    // piece is dropped and -2 remains.
    EXPECT_EQ(PlotUtils::stringToDoubleList(QStringLiteral(" 1,5 -2 ")), (QList<double>{-2.0}));
    EXPECT_TRUE(PlotUtils::stringToDoubleList(QString()).isEmpty());
    // These values need few digits, so they survive the trip through text exactly. Longer
    // fractions would come back rounded.
    const QList<double> margins{1.0, 0.25, 2.0, 0.5};
    EXPECT_EQ(PlotUtils::stringToDoubleList(PlotUtils::doubleListToString(margins)), margins);
}

// Pins which number belongs to which paper name and size. The numbers follow Qt's page size
// enumeration, whose order is not alphabetical or by size, so A4 is 0 while A0 is 5.
TEST(PlotUtilsPaper, SizesAndNamesByIndex)
{
    struct Paper { int value; const char* name; double w; double h; };
    // Width and height are in centimetres, in the order Qt lists the paper. Ledger is therefore
    // wider than tall, and Tabloid is the same sheet turned. Custom has a name but a size of 0 x
    // 0.
    const Paper table[] = {
        {0, "A4", 21.0, 29.7}, {1, "B5", 17.6, 25.0}, {2, "Letter", 21.59, 27.94}, {3, "Legal", 21.59, 35.56},
        {4, "Executive", 19.05, 25.4}, {5, "A0", 84.1, 118.9}, {6, "A1", 59.4, 84.1}, {7, "A2", 42.0, 59.4},
        {8, "A3", 29.7, 42.0}, {9, "A5", 14.8, 21.0}, {10, "A6", 10.5, 14.8}, {11, "A7", 7.4, 10.5},
        {12, "A8", 5.2, 7.4}, {13, "A9", 3.7, 5.2}, {14, "B0", 100.0, 141.4}, {15, "B1", 70.7, 100.0},
        {16, "B10", 3.1, 4.4}, {17, "B2", 50.0, 70.7}, {18, "B3", 35.3, 50.0}, {19, "B4", 25.0, 35.3},
        {20, "B6", 12.5, 17.6}, {21, "B7", 8.8, 12.5}, {22, "B8", 6.2, 8.8}, {23, "B9", 4.4, 6.2},
        {24, "C5E", 16.3, 22.9}, {25, "Comm10E", 10.5, 24.1}, {26, "DLE", 11.0, 22.0}, {27, "Folio", 21.0, 33.0},
        {28, "Ledger", 43.18, 27.94}, {29, "Tabloid", 27.94, 43.18}, {30, "Custom", 0.0, 0.0},
    };
    for (const Paper& p : table) {
        const auto size = QPagedPaintDevice::PageSize(p.value);
        EXPECT_EQ(PlotUtils::printerPaperSizeToString(size), QLatin1String(p.name)) << p.value;
        EXPECT_EQ(PlotUtils::printerPaperSizeF(size), QSizeF(p.w, p.h)) << p.name;
        // The second argument is what comes back when the name is not found. A10 is not in the
        // table, so a failed lookup cannot pass for a match.
        EXPECT_EQ(PlotUtils::stringToPrinterPaperSize(QLatin1String(p.name), QPagedPaintDevice::A10), size) << p.name;
    }
    // Outside the table.
    EXPECT_EQ(PlotUtils::printerPaperSizeF(QPagedPaintDevice::A10), QSizeF(-1.0, -1.0));
    // An unknown paper gives -1 x -1, which differs from the 0 x 0 of Custom.
    EXPECT_EQ(PlotUtils::printerPaperSizeF(QPagedPaintDevice::PageSize(-3)), QSizeF(-1.0, -1.0));
    EXPECT_EQ(PlotUtils::printerPaperSizeToString(QPagedPaintDevice::A10), QString());
    // Names are case-sensitive: "a4" is not found, and the caller's fallback is returned.
    EXPECT_EQ(PlotUtils::stringToPrinterPaperSize(QStringLiteral("a4"), QPagedPaintDevice::Letter), QPagedPaintDevice::Letter);
    EXPECT_EQ(PlotUtils::stringToPrinterPaperSize(QString(), QPagedPaintDevice::B5), QPagedPaintDevice::B5);
}

// A sheet is matched against the table as given and turned by a quarter, with a small tolerance.
// 21.05 x 29.65 is 0.05 cm off on each side and still counts as A4; 21.2 x 29.7 is 0.2 cm off and
// becomes Custom.
TEST(PlotUtilsPaper, BestSizeAndOrientation)
{
    struct Case { double w; double h; QPagedPaintDevice::PageSize size; QPrinter::Orientation orientation; };
    // Orientation tells whether the sheet is turned against its table entry, not whether it is
    // wide. 43.18 x 27.94 is an upright Ledger, while 27.94 x 21.59 is a turned Letter. An
    // unmatched sheet is reported as Portrait even when it is wide, as 150 x 100 shows.
    const Case cases[] = {
        {21.0, 29.7, QPagedPaintDevice::A4, QPrinter::Portrait},
        {29.7, 21.0, QPagedPaintDevice::A4, QPrinter::Landscape},
        {21.05, 29.65, QPagedPaintDevice::A4, QPrinter::Portrait},
        {21.2, 29.7, QPagedPaintDevice::Custom, QPrinter::Portrait},
        {0.0, 0.0, QPagedPaintDevice::Custom, QPrinter::Portrait},
        {43.18, 27.94, QPagedPaintDevice::Ledger, QPrinter::Portrait},
        {27.94, 43.18, QPagedPaintDevice::Tabloid, QPrinter::Portrait},
        {27.94, 21.59, QPagedPaintDevice::Letter, QPrinter::Landscape},
        // 21.0 x 33.0 is Folio; the A4 width alone does not decide.
        {21.0, 33.0, QPagedPaintDevice::Folio, QPrinter::Portrait},
        {150.0, 100.0, QPagedPaintDevice::Custom, QPrinter::Portrait},
    };
    for (const Case& c : cases) {
        // Starts from the opposite of the expected orientation, so the check fails if the function
        // leaves the argument untouched.
        QPrinter::Orientation orientation = c.orientation == QPrinter::Portrait ? QPrinter::Landscape : QPrinter::Portrait;
        EXPECT_EQ(PlotUtils::bestPrinterPaperSize(QSizeF(c.w, c.h), orientation), c.size) << c.w << "x" << c.h;
        EXPECT_EQ(orientation, c.orientation) << c.w << "x" << c.h;
    }
}

// Folders and the shared-plotter map, each test with its own application
// name so that the data folder is fresh.
class PlotUtilsFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The names are global to the process, so they are remembered here and restored in
        // TearDown.
        m_org = QCoreApplication::organizationName();
        m_app = QCoreApplication::applicationName();
        ZanTest::clearUserData();
    }
    void TearDown() override
    {
        QCoreApplication::setOrganizationName(m_org);
        QCoreApplication::setApplicationName(m_app);
        // Undoes the plugin folder set by a test, which points at a temporary folder that is gone
        // by now.
        ZanCoreApplication::setPluginsDirectory(QString());
        ZanTest::clearUserData();
    }
    // Qt builds the data location from these two names, so they must be set before a test asks for
    // that path.
    void useNames(const QString& org, const QString& app)
    {
        QCoreApplication::setOrganizationName(org);
        QCoreApplication::setApplicationName(app);
    }
    // Replaces the whole map file and creates its folder when needed. The ASSERT macros need a
    // function returning void, and a failure leaves this helper, not the calling test.
    void writeMap(const QByteArray& content)
    {
        const QString path = PlotUtils::sharePlotterMapPath();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        // The file is closed when f goes out of scope, so the content is on disk before the caller
        // looks up a name.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

private:
    QString m_org;
    QString m_app;
};

TEST_F(PlotUtilsFolders, ConfigLocationMakesTheDataFolder)
{
    useNames(QStringLiteral("ZanTest"), QStringLiteral("ConfigMade"));
    const QString data = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
    // The folder must be missing at the start, or its existence later would not prove that
    // configLocation made it.
    ASSERT_FALSE(QFileInfo::exists(data));
    bool ok = false;
    // On success the function has to clear an old message, hence the text put in beforehand.
    QString error = QStringLiteral("stale");
    const QDir dir = PlotUtils::configLocation(&ok, &error);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_EQ(dir.absolutePath(), QFileInfo(data).absolutePath());
    // A null flag is allowed.
    EXPECT_EQ(PlotUtils::configLocation().absolutePath(), dir.absolutePath());
}

TEST_F(PlotUtilsFolders, DataFolderThatCannotBeMadeIsAFailure)
{
    // A plain file where a parent folder of the data location belongs stops
    // the folder from being made, even for a privileged user.
    useNames(QStringLiteral("ZanBlocked"), QStringLiteral("Config"));
    const QString data = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
    // The folder directly above the data folder, which is where the plain file will stand.
    const QString blocker = QFileInfo(data).absolutePath();
    // Makes the folders above the blocker, but not the blocker's own path, which must stay free
    // for the file.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(blocker).absolutePath()));
    {
        // Opening for writing creates the empty file. The inner block closes it before the folder
        // is requested.
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ZanTest::LogCapture capture;
    bool ok = true;
    QString error;
    const QDir dir = PlotUtils::configLocation(&ok, &error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, QStringLiteral("Cannot create directory for application data."));
    // Not the working folder in disguise.
    EXPECT_NE(dir.absolutePath(), QDir::current().absolutePath());
    EXPECT_EQ(dir.absolutePath(), blocker);
    // One failure must give one log line. It begins with the message handed to the caller and may
    // carry more text after it.
    const QStringList lines = capture.lines(LogError);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(error));

    // From a worker thread the failure is reported the same way, without a box.
    capture.clear();
    bool workerOk = true;
    QString workerError;
    // The lambda writes to locals of this test by reference, so they may be read only after wait()
    // has returned.
    QThread* worker = QThread::create([&] { PlotUtils::configLocation(&workerOk, &workerError); });
    worker->start();
    worker->wait();
    // QThread::create leaves ownership with the caller, and a thread object may be deleted only
    // once the thread has finished.
    delete worker;
    EXPECT_FALSE(workerOk);
    EXPECT_EQ(workerError, error);
    // The capture was emptied before the worker started, so this counts the worker's line alone.
    EXPECT_EQ(capture.lines(LogError).size(), 1);
    QFile::remove(blocker);
}

// Without a "plot" subfolder the result is the plugins folder itself and the flag is false. Once
// the subfolder exists, it is returned and the flag is true.
TEST_F(PlotUtilsFolders, ModuleDir)
{
    QTemporaryDir plugins;
    ZanCoreApplication::setPluginsDirectory(plugins.path());
    bool ok = true;
    EXPECT_EQ(PlotUtils::moduleDir(&ok).absolutePath(), QDir(plugins.path()).absolutePath());
    EXPECT_FALSE(ok);
    ASSERT_TRUE(QDir(plugins.path()).mkdir(QStringLiteral("plot")));
    EXPECT_EQ(PlotUtils::moduleDir(&ok).absolutePath(), QDir(plugins.path() + QStringLiteral("/plot")).absolutePath());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(PlotUtils::moduleDir().exists());
}

TEST_F(PlotUtilsFolders, SharePlotterMapPath)
{
    EXPECT_EQ(PlotUtils::sharePlotterMapPath(),
              ZanCoreApplication::instance()->appDataLocation() + QStringLiteral("/plot/remote/deviceMap.txt"));
}

// The map is a sequence of pairs, name then id. Names are compared whole and without their quotes,
// whereas the id is returned just as it stands in the file, quotes included.
TEST_F(PlotUtilsFolders, SharePlotterMatchesWholeNames)
{
    useNames(QStringLiteral("ZanTest"), QStringLiteral("ShareMap"));
    EXPECT_FALSE(PlotUtils::isSharePlotter(QStringLiteral("Cutter 2"))); // no map yet
    // As the shared plotter manager writes it: fields as the share service
    // sent them, quoted or not, each followed by "::", all on one line. A
    // quoted field runs to its closing quote, separators inside included.
    struct Case
    {
        const char* what;
        QByteArray map;
        const char* name;
        const char* id; // null: not listed
    };
    const QByteArray quoted = "\"Cutter 2\"::\"pl-7\"::\"Wide Roll\"::\"pl-8\"::Plain::9::";
    // Splitting at every "::" would cut this name in two and shift the pairs behind it, so that
    // "Sheet Plotter" would land in the place of an id. That is why the two entries are tried in
    // both orders.
    const QByteArray odd = "\"Odd::name\"::\"id-8\"::";
    const QByteArray sheet = "\"Sheet Plotter\"::\"id-7\"::";
    // Repeated names are settled by the last entry: in "Cut::1::Cutter::2::Cut::3::" the id of Cut
    // is 3. A name whose id is missing, or whose quote never closes, counts as not listed, while
    // complete entries before it stay valid.
    const Case cases[] = {
        {"quoted", quoted, "Cutter 2", "\"pl-7\""},
        {"quoted, asked with quotes", quoted, "\"Cutter 2\"", "\"pl-7\""},
        {"unquoted", quoted, "Plain", "9"},
        {"quoted after quoted", quoted, "Wide Roll", "\"pl-8\""},
        {"only part of a listed name", quoted, "Cut", nullptr},
        {"the end of a listed name", quoted, "utter 2", nullptr},
        {"the start of a listed name", quoted, "Cutter", nullptr},
        {"a plotter id is no name", quoted, "pl-7", nullptr},
        {"an unquoted id is no name", quoted, "9", nullptr},
        {"no name", quoted, "", nullptr},
        {"across fields", quoted, "Cutter 2\"::\"pl-7", nullptr},
        {"after a name holding the separator", odd + sheet, "Sheet Plotter", "\"id-7\""},
        {"the name holding the separator", odd + sheet, "Odd::name", "\"id-8\""},
        {"before a name holding the separator", sheet + odd, "Sheet Plotter", "\"id-7\""},
        {"a piece of the name holding the separator", sheet + odd, "name\"", nullptr},
        {"a piece of the name holding the separator", sheet + odd, "\"Odd", nullptr},
        {"an id holding the separator", "\"A\"::\"x::y\"::B::1::", "B", "1"},
        {"a name made only of the separator", "\"::\"::\"id-1\"::C::2::", "C", "2"},
        {"the later entry decides", "Cut::1::Cutter::2::Cut::3::", "Cut", "3"},
        {"unquoted names, Cut against Cutter", "Cutter::1::Cutter 2::2::", "Cut", nullptr},
        {"an entry without its id", "Cutter::1::Cut", "Cut", nullptr},
        {"an unclosed quote", "Cutter::1::\"Cut::2::", "Cutter", "1"},
        {"an unclosed quote", "Cutter::1::\"Cut::2::", "Cut", nullptr},
        {"lines read one by one", "\"A\"::\"1\"::\n\"Bé\"::\"2\"::\n", "Bé", "\"2\""},
        {"lines read one by one", "\"A\"::\"1\"::\n\"Bé\"::\"2\"::\n", "A", "\"1\""},
        {"lines read one by one", "\"A\"::\"1\"::\n\"Bé\"::\"2\"::\n", "1", nullptr},
        {"an empty map", "", "Cutter 2", nullptr},
    };
    for (const Case& c : cases) {
        writeMap(c.map);
        // Both the map and the names are UTF-8, which matters for the row with "Bé".
        const QString name = QString::fromUtf8(c.name);
        // Seeded with the opposite of the expected answer, so the function must set it for listed
        // and unlisted names alike.
        bool found = !c.id;
        EXPECT_EQ(PlotUtils::sharePlotterId(name, &found), c.id ? QString::fromUtf8(c.id) : QString())
            << c.what << ": " << c.name;
        EXPECT_EQ(found, c.id != nullptr) << c.what << ": " << c.name;
        EXPECT_EQ(PlotUtils::isSharePlotter(name), c.id != nullptr) << c.what << ": " << c.name;
    }
}
