/*
 * Keeps each plotter configuration as an XML file in the local folder and its password apart from
 * it in the credential store. The file name comes from a hash of the plotter's name, the store key
 * from the name itself. Loading joins the two again and moves passwords found in old files into
 * the store. Saving checks everything first, then changes the store and last the file, so that a
 * failed file write can be undone in the store. Files in the remote sub-folder are only read and
 * never meet the store.
 */
#include "PlotterConfig.h"

#include "CredentialStore.h"
#include "PlotLogger.h"
#include "PlotTr.h"
#include "PlotUtils.h"
#include "PlotterConfigParser.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>


namespace ZanSystem {
namespace Plot {

namespace {

const QString kConfigFolder = QStringLiteral("ZAN Plotter");
// Lies inside kConfigFolder; loading the local files passes over it because only files are listed
// there.
const QString kRemoteFolder = QStringLiteral("remote");
const QString kSuffix = QStringLiteral("pcf");

const PlotTr tr("ZanSystem::Plot::PlotterConfig");

// The local configuration folder; false when it cannot be reached.
bool localFolder(QDir& dir, bool create, QString& error)
{
    bool ok = false;
    dir = PlotUtils::configLocation(&ok, &error);
    if (!ok)
        return false;
    if (create && !dir.exists(kConfigFolder) && !dir.mkpath(kConfigFolder)) {
        error = QStringLiteral("can not mkdir ") + kConfigFolder;
        return false;
    }
    // Also fails when the folder is missing and `create` is false; loading then gives an empty
    // list and removing gives false.
    if (!dir.cd(kConfigFolder)) {
        error = QStringLiteral("can open dir ") + kConfigFolder;
        return false;
    }
    return true;
}

// The name held by an existing configuration file, empty when unreadable.
QString storedName(const QString& path)
{
    // A missing file and an unreadable one look the same to the callers: neither counts as a name
    // clash.
    if (!QFileInfo::exists(path))
        return QString();
    PlotterConfigParser parser;
    return parser.readFile(path) ? parser.result().name : QString();
}

// Old files carried the password in clear: move it into the store and
// rewrite the file without it. The file stays as it was when the store
// cannot take the password, so that nothing is lost.
void movePasswordToStore(const QString& path, const PlotterConfig& config)
{
    QString error;
    if (!CredentialStore::instance()->writeSecret(PlotterConfig::passwordKey(config.name),
                                                  config.tcpip.password, error)) {
        PlotLogger::logWarn(QStringLiteral("can not move the password of plotter config ") + config.name
                            + QStringLiteral(" into the credential store:") + error);
        return;
    }
    // If this fails, the password is in both places and the file still has its attribute, so the
    // next load repeats the move.
    if (!PlotUtils::writeWhole(path, PlotterConfigParser::toXml(config).toUtf8(), &error))
        PlotLogger::logWarn(QStringLiteral("can not rewrite ") + QFileInfo(path).fileName()
                            + QStringLiteral(" without its password:") + error);
}

// A password that is absent or cannot be read does not drop the plotter: the configuration is
// still loaded, and a failed read is logged.
void fillPasswordFromStore(PlotterConfig& config)
{
    bool found = false;
    QString error;
    if (!CredentialStore::instance()->readSecret(PlotterConfig::passwordKey(config.name),
                                                 config.tcpip.password, found, error))
        PlotLogger::logWarn(QStringLiteral("can not read the password of plotter config ") + config.name
                            + QStringLiteral(":") + error);
}

// The order is that of the file names, which for saved plotters are hashes and so say nothing
// about the plotters' names. Each file has its own try block: a bad one is logged and skipped, and
// the rest still load.
QList<PlotterConfig> loadFolder(bool remote)
{
    QList<PlotterConfig> configs;
    QDir dir;
    QString error;
    if (!localFolder(dir, false, error))
        return configs;
    if (remote && !dir.cd(kRemoteFolder))
        return configs;
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : files) {
        if (info.suffix().compare(kSuffix, Qt::CaseInsensitive) != 0)
            continue;
        try {
            PlotterConfigParser parser;
            if (!parser.readFile(info.filePath())) {
                PlotLogger::logErr(QStringLiteral("can not read ") + info.fileName() + QStringLiteral(":")
                                   + parser.errorString());
                continue;
            }
            PlotterConfig config = parser.result();
            // Shared plotters' files come from the share service: they never
            // receive, nor give, a password of the local store.
            if (!remote) {
                // The attribute marks an old file. Without it the store is asked only when there
                // is a tcpip element for the password to belong to.
                if (parser.hasPasswordAttribute())
                    movePasswordToStore(info.filePath(), config);
                else if (parser.hasTcpIpElement())
                    fillPasswordFromStore(config);
            }
            configs.append(config);
        } catch (...) {
            PlotLogger::logErr(QStringLiteral("exception, can not read ") + info.fileName());
        }
    }
    return configs;
}

// Puts the new password in place (or clears it) and tells how to undo that.
bool replaceSecret(const QString& key, const QString& password, bool& hadOld, QString& old, QString& error)
{
    CredentialStore* store = CredentialStore::instance();
    // Without the old value there would be nothing to go back to, so a failed read stops before
    // the store is changed.
    if (!store->readSecret(key, old, hadOld, error))
        return false;
    return password.isEmpty() ? store->removeSecret(key, error) : store->writeSecret(key, password, error);
}

// With no earlier entry, undoing means removing the new one. Errors are dropped here; save goes on
// to report the failed file write that led to this call.
void restoreSecret(const QString& key, bool hadOld, const QString& old)
{
    QString error;
    CredentialStore* store = CredentialStore::instance();
    if (hadOld)
        store->writeSecret(key, old, error);
    else
        store->removeSecret(key, error);
}

} // namespace

PlotterConfig::PlotterConfig()
{
    paper.symbol = QStringLiteral("Custom");
    paper.sizeX = 100.0;
    paper.sizeY = 100.0;
    paper.marginLeft = paper.marginTop = paper.marginRight = paper.marginBottom = 1.0;
    paper.scale = GeoPoint2D(1.0, 1.0);
}

// Gives 32 hex digits and ".pcf", valid as a file name whatever characters the plotter's name has.
// Characters outside Latin-1 are lost before hashing, so two such names can end in one file; save
// and remove check for that. Another encoding or hash would no longer find the files already
// saved.
QString configNameToFilename(const QString& name)
{
    const QByteArray digest = QCryptographicHash::hash(name.toLatin1(), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex()) + QLatin1Char('.') + kSuffix;
}

// Uses the full name, so two plotters whose file names clash still have separate keys. A changed
// prefix would cut existing plotters off from their passwords.
QString PlotterConfig::passwordKey(const QString& name)
{
    return QStringLiteral("ZAN Plotter/tcpip/") + name;
}

// May write as well as read: an old file is rewritten once its password is in the store.
QList<PlotterConfig> PlotterConfig::loadAll()
{
    return loadFolder(false);
}

QList<PlotterConfig> PlotterConfig::loadAllRemote()
{
    return loadFolder(true);
}

bool PlotterConfig::save(const PlotterConfig& config)
{
    QString error;
    return save(config, error);
}

// On false, `error` holds the reason. The checks up to the trial read change no stored
// configuration or password, so a refused configuration leaves the earlier one in force.
bool PlotterConfig::save(const PlotterConfig& config, QString& error)
{
    if (!config.isValid()) {
        error = QStringLiteral("attempt to save an invalid plotter config");
        PlotLogger::logErr(error);
        return false;
    }
    const QString fileName = configNameToFilename(config.name);
    QDir dir;
    if (!localFolder(dir, true, error)) {
        PlotLogger::logErr(error);
        return false;
    }
    const QString path = dir.filePath(fileName);

    // Names that differ only outside Latin-1 share one file name: never let
    // one configuration silently replace the other.
    const QString existing = storedName(path);
    // The same name is the normal case of saving a plotter again; an empty one lets the file be
    // written or replaced.
    if (!existing.isEmpty() && existing != config.name) {
        error = tr("The plotter name \"%1\" can not be told apart from the plotter \"%2\" in the "
                   "configuration files; please choose another name.")
                    .arg(config.name, existing);
        PlotLogger::logErr(QStringLiteral("plotter config name clash: ") + config.name + QStringLiteral(" / ")
                           + existing);
        return false;
    }

    // A file its own reader refuses would lose the plotter at the next
    // start (a serial port without name, a tcpip port 0, ...).
    const QString text = PlotterConfigParser::toXml(config);
    PlotterConfigParser check;
    if (!check.readText(text)) {
        error = QStringLiteral("attempt to save an invalid plotter config:") + check.errorString();
        PlotLogger::logErr(error);
        return false;
    }

    const QString key = passwordKey(config.name);
    bool hadOld = false;
    QString oldSecret;
    QString storeError;
    // An empty password removes the stored one. A failure here returns before the file is written,
    // so the old file stays as it was.
    if (!replaceSecret(key, config.tcpip.password, hadOld, oldSecret, storeError)) {
        error = tr("The password of plotter \"%1\" can not be stored: %2").arg(config.name, storeError);
        PlotLogger::logErr(QStringLiteral("can not store the password of plotter config ") + config.name
                           + QStringLiteral(":") + storeError);
        return false;
    }
    QString writeError;
    if (!PlotUtils::writeWhole(path, text.toUtf8(), &writeError)) {
        restoreSecret(key, hadOld, oldSecret);
        error = QStringLiteral("can save file ") + fileName;
        PlotLogger::logErr(error + QStringLiteral(":") + writeError);
        return false;
    }
    return true;
}

// True only when a file was really deleted. With no file the password is still cleared but the
// answer is false; when deletion fails, the password stays with the plotter that is still there.
bool PlotterConfig::remove(const QString& name)
{
    QDir dir;
    QString error;
    if (!localFolder(dir, false, error))
        return false;
    const QString path = dir.filePath(configNameToFilename(name));
    const QString existing = storedName(path);
    // The file belongs to another plotter whose name hashes alike, so both it and the store are
    // left alone.
    if (!existing.isEmpty() && existing != name) {
        PlotLogger::logWarn(QStringLiteral("plotter config file of ") + existing
                            + QStringLiteral(" kept: it is not the file of ") + name);
        return false;
    }
    const bool hadFile = QFileInfo::exists(path);
    const bool removed = hadFile && QFile::remove(path);
    if (removed || !hadFile) {
        if (!CredentialStore::instance()->removeSecret(passwordKey(name), error))
            PlotLogger::logWarn(QStringLiteral("can not remove the password of plotter config ") + name
                                + QStringLiteral(":") + error);
    }
    return removed;
}

} // namespace Plot
} // namespace ZanSystem
