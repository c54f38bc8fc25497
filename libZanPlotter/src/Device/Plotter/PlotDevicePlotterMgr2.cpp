#include "PlotDevicePlotterMgr2.h"

#include "ConnectorImpl.h"
#include "Device/Plotter/ManualFeedSheetNotifier.h"
#include "Device/Plotter/PlotPort/PlotPortFile.h"
#include "Device/PlotterConfigParser.h"
#include "Device/ProcessInstance.h"
#include "PlotLogger.h"
#include "PlotUtils.h"
#include "ZanErrors.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace ZanSystem {
namespace Plot {

namespace {

const char* const _PLOT_SHARE_CONFIGS = "plot/share_configs";
const char* const kTotalTag = "total: ";
const char* const kDevicePcfTag = "device_pcf: ";
const char* const kListEndTag = ", }";
const char* const kJobFolder = "plot/remote";
const char* const kMicrodynamicModel = "Microdynamic";
const char* const kCancelled = "cancelled";
// What the function and source of a missing connector are reported as.
const char* const kSetPcfFunction = "void ZanSystem::Plot::{anonymous}::setPcf(QString)";
const char* const kSetPcfSource = "src/Device/Plotter/PlotDevicePlotterMgr2";
// Each field of an entry starts this many bytes after the comma before it.
constexpr int kFieldGap = 2;
// allContentInfo leaves out this many bytes before its closing tag.
constexpr int kClosingGap = 2;

// The bytes between the last occurrences of two tags, less the two bytes
// before the second; empty when either is missing or they overlap.
QByteArray allContentInfo(const QByteArray& text, const QString& open, const QString& close)
{
    const QByteArray openTag = open.toLatin1();
    const int a = text.lastIndexOf(openTag);
    const int b = text.lastIndexOf(close.toLatin1());
    if (a < 0 || b < 0)
        return QByteArray();
    const int start = a + openTag.size();
    const int end = b - kClosingGap;
    return end > start ? text.mid(start, end - start) : QByteArray();
}

// One field of an entry from `start`: its bytes, and the position of the
// comma that ends it (-1 at the end of the entry). The first field's comma
// is looked for from the entry's second byte on.
QPair<int, QByteArray> getContentData(const QByteArray& entry, int start)
{
    if (start < 0 || start > entry.size())
        return qMakePair(-1, QByteArray());
    const int comma = entry.indexOf(',', qMax(start, 1));
    return qMakePair(comma, entry.mid(start, comma < 0 ? -1 : comma - start));
}

QByteArray unquoted(QByteArray bytes)
{
    return bytes.replace('"', QByteArray());
}

bool isSafeFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

bool hasControlCharacters(const QString& name)
{
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// A received configuration, read as a document and written back: whatever
// it says, the plotter writes files into the shared folder, without asking,
// and carries no password. Empty when it does not read.
QByteArray sharedConfiguration(const QByteArray& xml, const QString& folder, const QString& fileName)
{
    PlotterConfigParser parser;
    if (!parser.readText(QString::fromUtf8(xml))) {
        PlotLogger::logErr(QStringLiteral("shared plotter config not read, ") + fileName + QStringLiteral(":")
                           + parser.errorString());
        return QByteArray();
    }
    PlotterConfig config = parser.result();
    config.portType = PlotterConfig::PortFile;
    config.directory = folder;
    config.pltFileDirectory = folder;
    config.usetPltFileDirectory = true;
    config.isAutoSave = true;
    config.tcpip.password.clear();
    return PlotterConfigParser::toXml(config).toUtf8();
}

// Rebuilds the shared folder and the map from the share service's list.
void setPcf(const QString& folderPath)
{
    QDir folder(folderPath);
    const QFileInfoList old = folder.entryInfoList(QStringList{QStringLiteral("*.*")}, QDir::Files);
    for (const QFileInfo& file : old)
        QFile::remove(file.filePath());

    ConnectorImpl* connector = ConnectorImpl::instance();
    if (!connector)
        throwInvalidOperation(kSetPcfFunction, kSetPcfSource, __LINE__);

    const QByteArray reply = connector->getPlotterList();
    const int count = allContentInfo(reply, QLatin1String(kTotalTag), QLatin1String(kDevicePcfTag)).toInt();
    const QByteArray entries = allContentInfo(reply, QLatin1String(kDevicePcfTag), QLatin1String(kListEndTag));

    QByteArray map;
    int open = 0;
    int close = 0;
    for (int k = 0; k < count; ++k) {
        // A bracket in the entry text's first byte is never counted.
        open = entries.indexOf('[', qMax(open + 1, 1));
        if (open < 0)
            break; // the reply counted more entries than it holds
        close = entries.indexOf(']', qMax(close + 1, 1));
        const QByteArray entry = close < 0 ? entries.mid(open + 1) : entries.mid(open + 1, close - open - 1);
        if (close < 0)
            close = entries.size();

        const QPair<int, QByteArray> name = getContentData(entry, 0);
        const QPair<int, QByteArray> id =
            name.first < 0 ? qMakePair(-1, QByteArray()) : getContentData(entry, name.first + kFieldGap);
        const QPair<int, QByteArray> pcf =
            id.first < 0 ? qMakePair(-1, QByteArray()) : getContentData(entry, id.first + kFieldGap);

        const QString fileName = QString::fromUtf8(unquoted(name.second));
        if (hasControlCharacters(fileName) || name.second.size() > PlotDevicePlotterMgr2::kMaxNameBytes) {
            PlotLogger::logWarn(QStringLiteral("shared plotter refused: its name is too long or holds control "
                                               "characters"));
            continue;
        }
        if (isSafeFileName(fileName)) {
            const QString path = folder.filePath(fileName + QStringLiteral(".pcf"));
            const QByteArray xml = sharedConfiguration(QByteArray::fromBase64(unquoted(pcf.second)), folderPath,
                                                       fileName);
            if (!xml.isEmpty())
                PlotUtils::writeWhole(path, xml);
        }
        const char* const separator = PlotUtils::kSharePlotterMapSeparator;
        map += name.second + separator + id.second + separator;
        qCDebug(lcSharePlotter) << "shared plotter" << name.second << "id" << id.second;
    }

    const QString mapPath = PlotUtils::sharePlotterMapPath();
    QDir().mkpath(QFileInfo(mapPath).absolutePath());
    PlotUtils::writeWhole(mapPath, map);
}

QString jobFolder()
{
    return QDir(PlotUtils::appDataLocation()).filePath(QLatin1String(kJobFolder));
}

// Lives to process exit.
ProcessInstance<PlotDevicePlotterMgr2> s_instance;

} // namespace

PlotDevicePlotterMgr2* PlotDevicePlotterMgr2::instance()
{
    return s_instance.get([] { return new PlotDevicePlotterMgr2; });
}

void PlotDevicePlotterMgr2::resetForTests()
{
    delete s_instance.take();
}

PlotDevicePlotterMgr2* PlotDevicePlotterMgr2::init()
{
    ManualFeedSheetNotifier::init();
    return instance();
}

PlotDevicePlotterMgr2::PlotDevicePlotterMgr2()
    : PlotDevicePlotterMgr(Unloaded())
{
    const QString folder = PlotUtils::sharePlotterFolder();
    QDir().mkpath(folder);
    setPcf(folder);
    loadConfigurations();
}

PlotDevicePlotterMgr2::~PlotDevicePlotterMgr2() = default;

QList<PlotterConfig> PlotDevicePlotterMgr2::loadPlotterConfigs() const
{
    return PlotterConfig::loadAllRemote();
}

bool PlotDevicePlotterMgr2::closesPreviewOnPlot() const
{
    return true;
}

bool PlotDevicePlotterMgr2::choosePlotFile(const PlotJobInfo& job, const PlotterConfig& config, QString& path,
                                           QString& error)
{
    const QString folder = jobFolder();
    QDir().mkpath(folder);
    const QString extension =
        config.model == QLatin1String(kMicrodynamicModel) ? QStringLiteral(".std") : QStringLiteral(".plt");
    const QString chosen = QDir(folder).filePath(PlotPortFile::safeJobName(job.name) + extension);
    if (QFileInfo(chosen).baseName().isEmpty()) {
        error = QLatin1String(kCancelled);
        return false;
    }
    path = chosen;
    return true;
}

bool PlotDevicePlotterMgr2::saveAddedPlotterConfig(const QString& name)
{
    QSettings settings;
    settings.beginGroup(QLatin1String(_PLOT_SHARE_CONFIGS));
    settings.setValue(name, name);
    settings.endGroup();
    return true;
}

bool PlotDevicePlotterMgr2::removeAddedPlotterConfig(const QString& name)
{
    QSettings settings;
    settings.beginGroup(QLatin1String(_PLOT_SHARE_CONFIGS));
    settings.remove(name);
    settings.endGroup();
    return true;
}

QStringList PlotDevicePlotterMgr2::addedPlotterConfigs() const
{
    QSettings settings;
    settings.beginGroup(QLatin1String(_PLOT_SHARE_CONFIGS));
    return settings.childKeys();
}

} // namespace Plot
} // namespace ZanSystem
