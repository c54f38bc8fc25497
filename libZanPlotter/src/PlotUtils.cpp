/*
 * Converts plotter settings to and from stored texts, finds the folders and files plotters use,
 * and matches paper sizes. The orientation, serial-port and unit conversions walk small tables of
 * value and text pairs, forwards with textOf() and backwards with valueOf(), and take a default
 * for whatever the table lacks. The paper lookups share one table, copied into maps on first use.
 * The shared-plotter lookup reads its map file afresh on each call, so a changed file takes effect
 * at once.
 */
#include "PlotUtils.h"

#include "PlotLogger.h"
#include "ZanCoreApplication.h"
#include "plotwire/PlotWire.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include <cmath>
#include <cstddef>

// Defined outside the namespaces, because the header declares the category at global scope.
Q_LOGGING_CATEGORY(lcSharePlotter, "zan.plot.share", QtWarningMsg)

namespace ZanSystem {
namespace Plot {

namespace {

// Must equal the context in the QT_TRANSLATE_NOOP marks below, or the parity names are looked up
// in vain and stay untranslated.
const char* const kParityContext = "PlotUtils";
const char* const kFolderContext = "Zansystem::Plot";

const char* const kPlotFolder = "plot";
const char* const kRemoteFolder = "remote";
const char* const kSharePlotterMapFile = "deviceMap.txt";
const char* const kShareConfigFolder = "ZAN Plotter";

// A backslash escape carries at most this many decimal digits.
constexpr int kEscapeDigits = 3;

// One row feeds both paper maps, so a size's name and measures cannot drift apart. Custom has a
// row of zeros: its size is found as (0, 0), unlike a size without a row.
struct PaperEntry
{
    QPagedPaintDevice::PageSize size;
    const char* name;
    double width;  // cm
    double height; // cm
};

// Ledger is stored wider than high; every other size upright.
const PaperEntry kPapers[] = {
    {QPagedPaintDevice::A4, "A4", 21.0, 29.7},
    {QPagedPaintDevice::B5, "B5", 17.6, 25.0},
    {QPagedPaintDevice::Letter, "Letter", 21.59, 27.94},
    {QPagedPaintDevice::Legal, "Legal", 21.59, 35.56},
    {QPagedPaintDevice::Executive, "Executive", 19.05, 25.4},
    {QPagedPaintDevice::A0, "A0", 84.1, 118.9},
    {QPagedPaintDevice::A1, "A1", 59.4, 84.1},
    {QPagedPaintDevice::A2, "A2", 42.0, 59.4},
    {QPagedPaintDevice::A3, "A3", 29.7, 42.0},
    {QPagedPaintDevice::A5, "A5", 14.8, 21.0},
    {QPagedPaintDevice::A6, "A6", 10.5, 14.8},
    {QPagedPaintDevice::A7, "A7", 7.4, 10.5},
    {QPagedPaintDevice::A8, "A8", 5.2, 7.4},
    {QPagedPaintDevice::A9, "A9", 3.7, 5.2},
    {QPagedPaintDevice::B0, "B0", 100.0, 141.4},
    {QPagedPaintDevice::B1, "B1", 70.7, 100.0},
    {QPagedPaintDevice::B10, "B10", 3.1, 4.4},
    {QPagedPaintDevice::B2, "B2", 50.0, 70.7},
    {QPagedPaintDevice::B3, "B3", 35.3, 50.0},
    {QPagedPaintDevice::B4, "B4", 25.0, 35.3},
    {QPagedPaintDevice::B6, "B6", 12.5, 17.6},
    {QPagedPaintDevice::B7, "B7", 8.8, 12.5},
    {QPagedPaintDevice::B8, "B8", 6.2, 8.8},
    {QPagedPaintDevice::B9, "B9", 4.4, 6.2},
    {QPagedPaintDevice::C5E, "C5E", 16.3, 22.9},
    {QPagedPaintDevice::Comm10E, "Comm10E", 10.5, 24.1},
    {QPagedPaintDevice::DLE, "DLE", 11.0, 22.0},
    {QPagedPaintDevice::Folio, "Folio", 21.0, 33.0},
    {QPagedPaintDevice::Ledger, "Ledger", 43.18, 27.94},
    {QPagedPaintDevice::Tabloid, "Tabloid", 27.94, 43.18},
    {QPagedPaintDevice::Custom, "Custom", 0.0, 0.0},
};

// False as well while no application object exists, so early callers get no message box.
bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Tells the user where a box can be shown (the GUI thread of a widget
// application); the log and the caller learn of it in every case.
void reportFolderFailure(const QString& path, const QString& text)
{
    // Logged before the checks below, because these may return without showing anything.
    PlotLogger::logErr(text + QLatin1Char(' ') + path);
    if (!onGuiThread() || !qobject_cast<QApplication*>(QCoreApplication::instance())
        || ZanCoreApplication::messageBoxesSuppressed())
        return;
    // Modal: the caller waits here until the user closes the box.
    QMessageBox::critical(nullptr, QCoreApplication::translate(kFolderContext, "Error"), text, QMessageBox::Ok);
}

// Takes off one pair of enclosing quotes. The length check keeps a lone quote character, which
// both opens and closes the text, as it is.
QString unquoted(const QString& field)
{
    if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')))
        return field.mid(1, field.size() - 2);
    return field;
}

// The fields of a line of the shared-plotter map, each ended by the
// separator. A field that opens with a double quote runs to its closing
// quote, so a separator inside the quotes belongs to it; what is left after
// the last separator is no field.
QStringList sharePlotterMapFields(const QString& line)
{
    // For example "a::b"::7:: with the quotes in the file gives two fields, "a::b" still in its
    // quotes and 7.
    const QLatin1String separator(PlotUtils::kSharePlotterMapSeparator);
    QStringList fields;
    int start = 0;
    while (start < line.size()) {
        int searchFrom = start;
        if (line.at(start) == QLatin1Char('"')) {
            const int closing = line.indexOf(QLatin1Char('"'), start + 1);
            // An unclosed quote gives no end to the field, so the rest of the line is dropped and
            // the fields found so far are kept.
            if (closing < 0)
                break;
            searchFrom = closing + 1;
        }
        // The search starts behind the closing quote, so separators inside the quotes are skipped;
        // an unquoted field is searched from its first character.
        const int end = line.indexOf(separator, searchFrom);
        if (end < 0)
            break;
        fields.append(line.mid(start, end - start));
        start = end + separator.size();
    }
    return fields;
}

// Compares the sides in the order given, without trying them swapped; bestPrinterPaperSize() does
// that itself in a second pass.
bool sizesMatch(double w1, double h1, double w2, double h2)
{
    return std::fabs(w1 - w2) <= PlotUtils::kPaperSizeTolerance
        && std::fabs(h1 - h2) <= PlotUtils::kPaperSizeTolerance;
}

} // namespace

namespace {

// One stored text of an enumeration value; each table converts both ways.
template <class T>
struct Named
{
    T value;
    const char* text;
};

// The fallback is the text of the one value left out of the table, so an unexpected value is
// written as that default too. The result points to a string literal and needs no freeing.
template <class T, std::size_t N>
const char* textOf(const Named<T> (&table)[N], T value, const char* fallback)
{
    for (const Named<T>& n : table) {
        if (n.value == value)
            return n.text;
    }
    return fallback;
}

// The reverse of textOf(). The comparison is exact, so empty text, other capitals or added blanks
// all give the fallback.
template <class T, std::size_t N>
T valueOf(const Named<T> (&table)[N], const QString& text, T fallback)
{
    for (const Named<T>& n : table) {
        if (text == QLatin1String(n.text))
            return n.value;
    }
    return fallback;
}

// Landscape is left out on purpose of the lookup: it is the fallback in both directions, so any
// text but "portrait" reads as landscape.
const Named<QPrinter::Orientation> kOrientations[] = {
    {QPrinter::Portrait, "portrait"},
};
const char* const kLandscape = "landscape";

// The marks only register the texts for translation and leave the literals unchanged, so the same
// entries serve as file text and as translation keys.
const Named<QSerialPort::Parity> kParities[] = {
    {QSerialPort::OddParity, QT_TRANSLATE_NOOP("PlotUtils", "Odd")},
    {QSerialPort::EvenParity, QT_TRANSLATE_NOOP("PlotUtils", "Even")},
    {QSerialPort::MarkParity, QT_TRANSLATE_NOOP("PlotUtils", "Mark")},
    {QSerialPort::SpaceParity, QT_TRANSLATE_NOOP("PlotUtils", "Space")},
};
const char* const kNoParity = QT_TRANSLATE_NOOP("PlotUtils", "None");

const Named<QSerialPort::FlowControl> kFlowControls[] = {
    {QSerialPort::HardwareControl, "hardware"},
    {QSerialPort::SoftwareControl, "XOnXOff"},
};
const char* const kNoFlowControl = "off";

// One stop bit is the default and has no row; "1.5" and "2" are matched as texts, never parsed as
// numbers.
const Named<QSerialPort::StopBits> kStopBits[] = {
    {QSerialPort::OneAndHalfStop, "1.5"},
    {QSerialPort::TwoStop, "2"},
};
const char* const kOneStop = "1";

const Named<QSerialPort::DataBits> kDataBits[] = {
    {QSerialPort::Data6, "6"},
    {QSerialPort::Data7, "7"},
    {QSerialPort::Data8, "8"},
};
// Five data bits are the fallback both ways, so unreadable text gives Data5 and not the more
// common eight.
const char* const kData5 = "5";

const Named<QSerialPort::BaudRate> kBaudRates[] = {
    {QSerialPort::Baud1200, "1200"}, {QSerialPort::Baud2400, "2400"}, {QSerialPort::Baud4800, "4800"},
    {QSerialPort::Baud9600, "9600"}, {QSerialPort::Baud19200, "19200"}, {QSerialPort::Baud38400, "38400"},
    {QSerialPort::Baud57600, "57600"}, {QSerialPort::Baud115200, "115200"},
};
// Written for a rate outside the table. It has no row of its own, so reading it back gives 9600.
const char* const kUnknownBaudRate = "-1";

const Named<PlotUtils::DimensionUnit> kUnits[] = {
    {PlotUtils::DimensionUnitInch, "in"},
};
const char* const kCentimetres = "cm";

} // namespace

QString PlotUtils::printerPaperOrientationToString(QPrinter::Orientation orientation)
{
    return QString::fromLatin1(textOf(kOrientations, orientation, kLandscape));
}

QPrinter::Orientation PlotUtils::stringToPrinterPaperOrientation(const QString& text)
{
    return valueOf(kOrientations, text, QPrinter::Landscape);
}

// Only the untranslated text can be read back: stringToSerialPortParity() knows the file texts
// alone and takes any other wording as no parity.
QString PlotUtils::serialPortParityToString(QSerialPort::Parity parity, bool translated)
{
    const char* text = textOf(kParities, parity, kNoParity);
    return translated ? QCoreApplication::translate(kParityContext, text) : QString::fromLatin1(text);
}

QSerialPort::Parity PlotUtils::stringToSerialPortParity(const QString& text)
{
    return valueOf(kParities, text, QSerialPort::NoParity);
}

QString PlotUtils::serialPortFlowCtrlToString(QSerialPort::FlowControl flow)
{
    return QString::fromLatin1(textOf(kFlowControls, flow, kNoFlowControl));
}

QSerialPort::FlowControl PlotUtils::stringToSerialPortFlowCtrl(const QString& text)
{
    return valueOf(kFlowControls, text, QSerialPort::NoFlowControl);
}

QString PlotUtils::serialPortStopBitToString(QSerialPort::StopBits stopBits)
{
    return QString::fromLatin1(textOf(kStopBits, stopBits, kOneStop));
}

QSerialPort::StopBits PlotUtils::stringToSerialPortStopBit(const QString& text)
{
    return valueOf(kStopBits, text, QSerialPort::OneStop);
}

QString PlotUtils::serialPortDataBitToString(QSerialPort::DataBits dataBits)
{
    return QString::fromLatin1(textOf(kDataBits, dataBits, kData5));
}

QSerialPort::DataBits PlotUtils::stringToSerialPortDataBit(const QString& text)
{
    return valueOf(kDataBits, text, QSerialPort::Data5);
}

QString PlotUtils::serialPortBaudRateToString(QSerialPort::BaudRate rate)
{
    return QString::fromLatin1(textOf(kBaudRates, rate, kUnknownBaudRate));
}

QSerialPort::BaudRate PlotUtils::stringToSerialPortBaudRate(const QString& text)
{
    return valueOf(kBaudRates, text, QSerialPort::Baud9600);
}

QString PlotUtils::dimensionUnitToString(DimensionUnit unit)
{
    return QString::fromLatin1(textOf(kUnits, unit, kCentimetres));
}

PlotUtils::DimensionUnit PlotUtils::stringToDimensionUnit(QString text)
{
    return valueOf(kUnits, text, DimensionUnitCm);
}

// Handed on to the Vantrel functions, as are the reverse conversion and the lists of doubles
// below, so those formats must be changed there.
QString PlotUtils::plotDeviceTypeToString(PlotDeviceType type)
{
    return Vantrel::plotDeviceTypeToString(type);
}

PlotDeviceType PlotUtils::stringToPlotDeviceType(const QString& text)
{
    return Vantrel::stringToPlotDeviceType(text);
}

// With the devices' inch, 21 cm become 21 / 2.5396825396825 = 8.26875 inches; the usual 2.54 would
// give about 8.2677.
double PlotUtils::cmToUnit(double cm, DimensionUnit unit)
{
    return unit == DimensionUnitInch ? cm / kCmPerInch : cm;
}

// Works in place: "a\065b" becomes "aAb", since 065 is read as decimal 65. Every pass uses up one
// backslash together with the characters taken after it, so the loop ends even when a produced
// backslash starts another escape.
void PlotUtils::escapeAsciiValueToCharacter(QString& text)
{
    // Nothing before the backslash just replaced can hold another one, so
    // the search goes on from there; a produced backslash is found again.
    int p = text.indexOf(QLatin1Char('\\'));
    while (p >= 0) {
        const QString digits = text.mid(p + 1, kEscapeDigits);
        bool ok = false;
        // The base is fixed at 10, because automatic detection would take a leading zero for octal
        // and read 065 as 53.
        int code = digits.toInt(&ok, 10);
        if (!ok || code < 0)
            code = 0;
        // Near the end of the text fewer than three characters may follow, so the length replaced
        // comes from what was really taken: a closing "\65" replaces three characters, not four.
        text.replace(p, 1 + digits.size(), QChar(code));
        p = text.indexOf(QLatin1Char('\\'), p);
    }
}

QDir PlotUtils::moduleDir(bool* ok)
{
    const ZanCoreApplication* app = ZanCoreApplication::instance();
    QDir dir = app ? app->pluginsDir() : ZanCoreApplication::pluginsDirectory();
    // A failed cd() leaves the folder unchanged, which is how the plug-ins folder itself comes
    // back when "plot" is missing.
    const bool found = dir.cd(QLatin1String(kPlotFolder));
    if (ok)
        *ok = found;
    return dir;
}

// Both out parameters are optional, but the returned folder alone does not show a failure, so
// callers that write there need to look at ok.
QDir PlotUtils::configLocation(bool* ok, QString* error)
{
    const QString dataPath = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
    if (dataPath.isEmpty() || !QDir().mkpath(dataPath)) {
        // Never fall back to the working folder: configurations written
        // there would be lost to the next start.
        const QString text = QCoreApplication::translate(kFolderContext, "Cannot create directory for application data.");
        reportFolderFailure(dataPath, text);
        if (ok)
            *ok = false;
        if (error)
            *error = text;
        return QDir(dataPath.isEmpty() ? QString() : QFileInfo(dataPath).absolutePath());
    }
    // mkpath() above has made sure that the folder exists, which cdUp() needs to reach its parent.
    QDir dir(dataPath);
    const bool up = dir.cdUp();
    if (ok)
        *ok = up;
    if (error)
        error->clear();
    return dir;
}

// QSaveFile writes to a temporary file and puts it in place of the target on commit, so a failure
// leaves an existing file as it was.
bool PlotUtils::writeWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        // The result of write() needs no check of its own: commit() fails after an earlier write
        // error.
        if (file.commit())
            return true;
    }
    if (error)
        *error = file.errorString();
    return false;
}

// The shared-plotter paths are both built on this folder, so a different result before and after
// the application object exists moves them too.
QString PlotUtils::appDataLocation()
{
    const ZanCoreApplication* app = ZanCoreApplication::instance();
    return app ? app->appDataLocation() : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString PlotUtils::sharePlotterMapPath()
{
    return appDataLocation() + QLatin1Char('/') + QLatin1String(kPlotFolder) + QLatin1Char('/')
        + QLatin1String(kRemoteFolder) + QLatin1Char('/') + QLatin1String(kSharePlotterMapFile);
}

// For a data folder /home/u/App the result is /home/u/ZAN Plotter/remote. cleanPath() drops a
// trailing slash, without which absolutePath() would give the data folder itself instead of its
// parent.
QString PlotUtils::sharePlotterFolder()
{
    const QString data = appDataLocation();
    // By name, not by QDir::cdUp(), which stays put while the data folder
    // does not exist yet.
    const QString parent = QFileInfo(QDir::cleanPath(data)).absolutePath();
    return parent + QLatin1Char('/') + QLatin1String(kShareConfigFolder) + QLatin1Char('/') + QLatin1String(kRemoteFolder);
}

// Asks for the found flag instead of testing the id, because a listed plotter may have an empty
// id.
bool PlotUtils::isSharePlotter(const QString& name)
{
    bool found = false;
    sharePlotterId(name, &found);
    return found;
}

QString PlotUtils::sharePlotterId(const QString& name, bool* found)
{
    if (found)
        *found = false;
    // An empty name is refused before the file is read, so it cannot match an empty field.
    if (name.isEmpty())
        return QString();
    QFile file(sharePlotterMapPath());
    // A map that cannot be opened counts as one that lists nothing: found stays false and only the
    // debug log tells.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCDebug(lcSharePlotter) << "Can't open the file!";
        return QString();
    }
    // The map is "name::id::" for each shared plotter, fields kept as the
    // share service sent them. Whole fields only: "Cut" is not a part of
    // "Cutter".
    QString id;
    const QString content = QString::fromUtf8(file.readAll());
    const QStringList lines = content.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        qCDebug(lcSharePlotter) << line;
        const QStringList fields = sharePlotterMapFields(line);
        // Names stand at even places and their ids right after them, so "A::1::B::2::" is read as
        // A with 1 and B with 2. The bound skips a last name that has no id.
        for (int i = 0; i + 1 < fields.size(); i += 2) {
            // A quoted name in the file matches with or without its quotes.
            if (fields.at(i) == name || unquoted(fields.at(i)) == name) {
                // The search goes on after a match, so a later entry for the same name replaces
                // this id. The id is passed on as stored, including any quotes.
                id = fields.at(i + 1);
                if (found)
                    *found = true;
            }
        }
    }
    return id;
}

QString PlotUtils::doubleListToString(const QList<double>& values)
{
    return Vantrel::doubleListToString(values);
}

QList<double> PlotUtils::stringToDoubleList(const QString& text)
{
    return Vantrel::stringToDoubleList(text);
}

// The reference stays valid for the rest of the program, and the map is never changed after it is
// filled, so threads may read it together.
const PlotUtils::PaperSizeSizeFMap& PlotUtils::paperSizeSizeFMap()
{
    static const PaperSizeSizeFMap map = initPaperSizeSizeFMap();
    return map;
}

const PlotUtils::PaperSizeStringMap& PlotUtils::paperSizeStringMap()
{
    static const PaperSizeStringMap map = initPaperSizeStringMap();
    return map;
}

PlotUtils::PaperSizeSizeFMap PlotUtils::initPaperSizeSizeFMap()
{
    PaperSizeSizeFMap map;
    for (const PaperEntry& e : kPapers)
        map.insert(e.size, QSizeF(e.width, e.height));
    return map;
}

PlotUtils::PaperSizeStringMap PlotUtils::initPaperSizeStringMap()
{
    PaperSizeStringMap map;
    for (const PaperEntry& e : kPapers)
        map.insert(e.size, QString::fromLatin1(e.name));
    return map;
}

// Tries every size as stored before any with its sides swapped. So 29.7 x 21.0 gives A4 landscape,
// while 43.18 x 27.94 gives Ledger portrait, because Ledger is stored wide and matches before
// Tabloid is turned. Orientation is set on every path, also when nothing matches.
QPagedPaintDevice::PageSize PlotUtils::bestPrinterPaperSize(const QSizeF& size, QPrinter::Orientation& orientation)
{
    const PaperSizeSizeFMap& sizes = paperSizeSizeFMap();
    // Maps run in the order of the enumeration values, not of the table rows, so that order
    // decides if two sizes lie within the tolerance.
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
        if (sizesMatch(it.value().width(), it.value().height(), size.width(), size.height())) {
            orientation = QPrinter::Portrait;
            return it.key();
        }
    }
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
        if (sizesMatch(it.value().height(), it.value().width(), size.width(), size.height())) {
            orientation = QPrinter::Landscape;
            return it.key();
        }
    }
    orientation = QPrinter::Portrait;
    return QPagedPaintDevice::Custom;
}

// The negative size marks an unknown page size, since (0, 0) already belongs to Custom.
QSizeF PlotUtils::printerPaperSizeF(QPagedPaintDevice::PageSize pageSize)
{
    return paperSizeSizeFMap().value(pageSize, QSizeF(-1.0, -1.0));
}

// Searches the map by value, as its keys are the sizes; names must match exactly, and the caller's
// default covers the rest.
QPagedPaintDevice::PageSize PlotUtils::stringToPrinterPaperSize(const QString& name,
                                                                QPagedPaintDevice::PageSize defaultSize)
{
    const PaperSizeStringMap& names = paperSizeStringMap();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value() == name)
            return it.key();
    }
    return defaultSize;
}

// A page size without a row gives a null string, which stringToPrinterPaperSize() turns into its
// caller's default.
QString PlotUtils::printerPaperSizeToString(QPagedPaintDevice::PageSize pageSize)
{
    return paperSizeStringMap().value(pageSize);
}

} // namespace Plot
} // namespace ZanSystem
