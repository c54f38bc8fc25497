/*
 * Finds automatically saved copies in the folders under the auto-save root and offers them for
 * recovery or deletion. A scan reads each folder's description, passes over folders whose lock is
 * still held, and puts one entry per folder, for its newest copy, into m_infos. updateContent
 * builds the tree from that list, and the path stored on each item leads a click back to its
 * entry. Scanning and removing change m_infos alone, so the caller has to bring the tree into line
 * afterwards.
 */
#include "AutoRecoveryWidget.h"

#include "AutoRecoveryTreeWidget.h"
#include "MainWindow.h"
#include "ui_AutoRecovery.h"

#include "DefaultLogger.h"
#include "ZanCoreApplication.h"
#include "ZanErrors.h"

#include <QDebug>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMenu>

#include <algorithm>
#include <cmath>

namespace ZanSystem {

namespace {

// Item data that holds a copy's path; the double-click and delete handlers read it back to find
// the entry in m_infos.
constexpr int kCopyRole = Qt::UserRole + 1;
constexpr int kLockWait = 100; // ms
const char kInfoSuffix[] = ".zanbkinfo";
const char kLockSuffix[] = ".zanlock";
// The dots on both sides are part of the match: "7.Untitled.zan" has the mark, "Untitled.zan"
// doesn't.
const char kUntitledMark[] = ".Untitled.";
const char kSourceFile[] = "src/AutoRecoveryWidget";

QString autoSavePath()
{
    const ZanCoreApplication* app = ZanCoreApplication::instance();
    return app ? QDir::fromNativeSeparators(app->autoSave()) : QString();
}

QString canonicalRoot()
{
    const QString root = autoSavePath();
    if (root.isEmpty() || !QDir::isAbsolutePath(root))
        return QString();
    // Gives an empty string when the root doesn't exist, which makes isVisiblePath refuse every
    // path.
    return QFileInfo(root).canonicalFilePath();
}

// True for an existing auto-save folder, or an existing file in one: the
// folder is a real (not linked) direct child of the root, both compared in
// canonical form, so that nothing outside the root is ever touched.
bool isVisiblePath(const QString& path)
{
    const QString root = canonicalRoot();
    if (root.isEmpty() || path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink())
        return false;
    const QFileInfo folder(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    if (!folder.isDir() || folder.isSymLink())
        return false;
    // With the root /r, the file /r/a/x passes because its folder's parent is /r. /r/a/b/x fails,
    // and so do /r itself and a file lying directly in it.
    return QFileInfo(folder.absolutePath()).canonicalFilePath() == root;
}

bool readBackinfo(const QString& descriptionFile, QString& docPath)
{
    QFile file(descriptionFile);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject object = doc.object();
    const QJsonValue type = object.value(QStringLiteral("app_type"));
    // Stays 0 when app_type is missing, fractional or too large for an int: 2.0 is read as 2,
    // while 2.5 leaves 0. The range test comes before the cast because converting an oversized
    // double is undefined.
    int appType = 0;
    if (type.isDouble()) {
        const double d = type.toDouble();
        if (std::floor(d) == d && std::fabs(d) <= 2147483647.0)
            appType = int(d);
    }
    if (appType != int(ZanCoreApplication::getCurrentApp()))
        return false;
    // A missing or non-text doc_path yields an empty string, which findAutoSaveFile treats as an
    // untitled document. When the result is false, docPath keeps its old value.
    docPath = object.value(QStringLiteral("doc_path")).toString();
    return true;
}

// Regular files of `folder` whose names end in "." and `fileName` (the
// name taken literally, without regard to case), newest first.
QFileInfoList copiesOf(const QDir& folder, const QString& fileName)
{
    // The added dot demands a prefix: for "Plan.zan", the copy "7.plan.zan" matches, but
    // "Plan.zan" and "MyPlan.zan" don't.
    const QString tail = QLatin1Char('.') + fileName;
    QFileInfoList copies;
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Time))
        if (!entry.isSymLink() && entry.isFile() && entry.fileName().endsWith(tail, Qt::CaseInsensitive))
            copies.append(entry);
    return copies;
}

QFileInfoList untitledCopies(const QDir& folder)
{
    QFileInfoList copies;
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Time))
        if (!entry.isSymLink() && entry.isFile()
            && entry.fileName().contains(QLatin1String(kUntitledMark), Qt::CaseInsensitive))
            copies.append(entry);
    return copies;
}

QString creationText(const QFileInfo& info)
{
    // Some file systems record no birth time; the time of the last metadata change then stands in
    // for it.
    QDateTime time = info.birthTime();
    if (!time.isValid())
        time = info.metadataChangeTime();
    return time.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

void reportException()
{
    qDebug() << kSourceFile << __LINE__ << "Occur some unexpected error.";
    const QString text = currentExceptionText(
        QCoreApplication::translate("ZanSystem::ZanApplication", "Unexpected Error"));
    if (ZanCoreApplication* app = ZanCoreApplication::instance())
        app->displayError(text, QString(), nullptr);
}

} // namespace

AutoRecoveryWidget::AutoRecoveryWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::AutoRecovery)
{
    // setupUi also connects the on_<object>_<signal> slots by name, so renaming such a slot or its
    // widget silently breaks the connection.
    m_ui->setupUi(this);
    m_menu = new QMenu(this);
    m_actionRemoveAll = m_menu->addAction(QString());
    m_actionRemoveAll->setObjectName(QStringLiteral("actionRemoveAll"));
    m_actionRecoverAll = m_menu->addAction(QString());
    m_actionRecoverAll->setObjectName(QStringLiteral("actionRecoverAll"));
    updateAction();
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // Copies the active selection colours to the other groups, so that a selected copy looks the
    // same when the panel loses focus or is disabled.
    QPalette palette = m_ui->treeAutoRecovery->palette();
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor highlightedText = palette.color(QPalette::Active, QPalette::HighlightedText);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Highlight, highlight);
        palette.setColor(group, QPalette::HighlightedText, highlightedText);
    }
    m_ui->treeAutoRecovery->setPalette(palette);
    updateActionsState();
    // Fills m_infos only: haveFilesToRecover can answer at once, but the tree stays empty until
    // updateContent runs.
    checkAutoSaveFolder();
}

AutoRecoveryWidget::~AutoRecoveryWidget()
{
    delete m_ui;
}

AutoRecoveryTreeWidget* AutoRecoveryWidget::treeWidget() const
{
    return m_ui->treeAutoRecovery;
}

void AutoRecoveryWidget::updateAction()
{
    m_actionRemoveAll->setText(tr("&Remove All..."));
    m_actionRecoverAll->setText(tr("&Recover All..."));
}

void AutoRecoveryWidget::updateActionsState()
{
    m_ui->buttonDelete->setEnabled(!m_ui->treeAutoRecovery->selectedItems().isEmpty());
}

// Appends to m_infos without emptying it, so a repeated scan should go through updateTreeContent,
// which clears the list first and prevents duplicates.
void AutoRecoveryWidget::checkAutoSaveFolder()
{
    const QString root = autoSavePath();
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return;
    QFileInfoList folders = QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    // The latest modified folder comes first and equal times fall back to the name. The order
    // matters beyond display, because matchingEntry returns the first entry that fits.
    std::stable_sort(folders.begin(), folders.end(), [](const QFileInfo& a, const QFileInfo& b) {
        if (a.lastModified() != b.lastModified())
            return a.lastModified() > b.lastModified();
        return a.fileName() < b.fileName();
    });
    for (const QFileInfo& folder : folders)
        findAutoSaveFile(folder.absoluteFilePath());
}

void AutoRecoveryWidget::findAutoSaveFile(const QString& folderPath)
{
    const QFileInfo info(folderPath);
    if (!info.exists() || !info.isDir() || info.isSymLink())
        return;
    const QDir folder(info.absoluteFilePath());
    const QString name = info.fileName();
    QString docPath;
    // The description is named after its folder: "a1" needs "a1.zanbkinfo". A folder without one,
    // or with one from another program, is passed over.
    if (!readBackinfo(folder.filePath(name + QLatin1String(kInfoSuffix)), docPath))
        return;
    const QString lockPath = folder.filePath(name + QLatin1String(kLockSuffix));
    if (QFileInfo::exists(lockPath)) {
        // A lock that can be taken within the wait has no running owner. It is tried only when the
        // file exists, so that a scan creates no lock files, and unlocking removes the file again.
        QLockFile lock(lockPath);
        if (!lock.tryLock(kLockWait))
            return; // its program still runs
        lock.unlock();
    }
    QFileInfoList copies;
    QString fileName;
    if (!docPath.isEmpty()) {
        fileName = QFileInfo(docPath).fileName();
        copies = copiesOf(folder, fileName);
    } else {
        copies = untitledCopies(folder);
        // Drops the part before the first dot: "7.Untitled.zan" gives "Untitled.zan", the form
        // copiesOf needs when removeAutoSave later looks for all the copies.
        if (!copies.isEmpty())
            fileName = copies.first().fileName().section(QLatin1Char('.'), 1);
    }
    if (copies.isEmpty())
        return;
    // An entry holds the newest copy's path, the document's file name and its original path, which
    // is empty for an untitled one. Other methods read these by position.
    m_infos.append(std::make_tuple(copies.first().absoluteFilePath(), fileName, docPath));
}

void AutoRecoveryWidget::updateTreeContent()
{
    m_infos.clear();
    checkAutoSaveFolder();
    updateContent();
}

void AutoRecoveryWidget::updateContent()
{
    AutoRecoveryTreeWidget* tree = m_ui->treeAutoRecovery;
    tree->clear();
    try {
        for (const RecoveryInfo& entry : m_infos) {
            const QString copy = std::get<0>(entry);
            // A copy that has vanished gets no row, but its entry stays in m_infos.
            if (!QFileInfo::exists(copy))
                continue;
            auto* row = new QTreeWidgetItem;
            row->setText(0, QFileInfo(std::get<1>(entry)).completeBaseName());
            row->setData(0, kCopyRole, copy);
            // Without the selectable flag the selection can only rest on the child below, which is
            // what the delete button works on.
            row->setFlags(Qt::ItemIsEnabled);
            synchronizeLayerItem(row, copy);
            tree->addTopLevelItem(row);
            // Expanding has no effect on an item outside a tree, so this has to follow
            // addTopLevelItem.
            row->setExpanded(true);
        }
    } catch (...) {
        reportException();
    }
    updateActionsState();
}

void AutoRecoveryWidget::synchronizeLayerItem(QTreeWidgetItem* parent, const QString& copyPath)
{
    const QFileInfo info(copyPath);
    auto* child = new QTreeWidgetItem(parent);
    // The scan leaves links out, so its entries take the other branch unless the file was replaced
    // by a link since.
    if (info.isSymLink()) {
        child->setText(0, info.completeBaseName() + tr("(Original)"));
        child->setData(0, kCopyRole, info.symLinkTarget());
    } else {
        child->setText(0, creationText(info) + tr("(Recovery)"));
        child->setData(0, kCopyRole, info.absoluteFilePath());
    }
    child->setFlags(child->flags() & ~Qt::ItemIsDropEnabled);
    child->setData(0, Qt::ForegroundRole, QColor(Qt::red));
}

int AutoRecoveryWidget::matchingEntry(const QString& file) const
{
    for (int i = 0; i < m_infos.size(); ++i) {
        const RecoveryInfo& entry = m_infos.at(i);
        // An empty name asks for an untitled document, and the first entry with "Untitled" in its
        // file name is the answer.
        if (file.isEmpty()) {
            if (std::get<1>(entry).contains(QLatin1String("Untitled")))
                return i;
            continue;
        }
        const QString docPath = std::get<2>(entry);
        if (docPath.isEmpty())
            continue;
        // Compares folder and name without the last extension: /d/Plan.v2.zan matches
        // /d/Plan.v2.bak, but not /e/Plan.v2.zan.
        const QFileInfo a(file);
        const QFileInfo b(docPath);
        if (a.completeBaseName() == b.completeBaseName() && a.absolutePath() == b.absolutePath())
            return i;
    }
    return -1;
}

// Narrows the list itself, not just the view: the other entries are gone until updateTreeContent
// scans again, and without a match both list and tree end up empty.
void AutoRecoveryWidget::updateContent(const QString& file)
{
    const int index = matchingEntry(file);
    QList<RecoveryInfo> kept;
    if (index >= 0)
        kept.append(m_infos.at(index));
    m_infos = kept;
    updateContent();
}

bool AutoRecoveryWidget::haveFilesToRecover() const
{
    // Counts entries without looking at the disk, so an entry whose copy has vanished still
    // counts.
    return !m_infos.isEmpty();
}

bool AutoRecoveryWidget::haseFileToRecover(const QString& file) const
{
    return matchingEntry(file) >= 0;
}

bool AutoRecoveryWidget::removeRecoveryInfo(const QString& copyPathRef)
{
    const QString copyPath = copyPathRef;
    // A copy that no longer exists also fails this test, and its entry then stays in the list.
    if (m_infos.isEmpty() || !isVisiblePath(copyPath))
        return false;
    for (int i = 0; i < m_infos.size(); ++i) {
        if (std::get<0>(m_infos.at(i)) == copyPath) {
            m_infos.removeAt(i);
            return true;
        }
    }
    return false;
}

void AutoRecoveryWidget::removeAutoSave(const QString& copyPathRef)
{
    // A copy: the caller's text may live in the entry removed below.
    const QString copyPath = copyPathRef;
    RecoveryInfo entry;
    bool ok = false;
    // The entry leaves the list before any file is touched. If a later step fails it isn't put
    // back, though a new scan can find the folder again while its description and copies remain.
    if (isVisiblePath(copyPath)) {
        for (int i = 0; i < m_infos.size(); ++i) {
            if (std::get<0>(m_infos.at(i)) == copyPath) {
                entry = m_infos.takeAt(i);
                ok = true;
                break;
            }
        }
    }
    // Worked out even when no entry was found, because the warning at the end names the folder.
    const QFileInfo copy(copyPath);
    QDir folder(copy.absolutePath());
    const QString name = folder.dirName();
    // Each step runs only if the one before succeeded. The copies come after the lock and the
    // description, so a failure on either of those leaves every copy in place.
    if (ok) {
        const QString lock = folder.filePath(name + QLatin1String(kLockSuffix));
        if (QFileInfo::exists(lock))
            ok = QFile::remove(lock);
    }
    if (ok)
        ok = QFile::remove(folder.filePath(name + QLatin1String(kInfoSuffix)));
    if (ok) {
        // Hidden copies too: the scan lists them, so the delete must take them.
        for (const QFileInfo& file : copiesOf(folder, std::get<1>(entry)))
            if (file.isFile() && file.exists() && file.isReadable() && file.isAbsolute() && !file.isSymLink())
                QFile::remove(file.absoluteFilePath());
        // rmdir takes only an empty folder, so a copy that couldn't be deleted or any unrelated
        // file keeps the folder and leads to the warning.
        ok = QDir().rmdir(folder.absolutePath());
    }
    if (!ok)
        writeLogLine(LogWarning, QStringLiteral("RecoveryLock: Unable to remove ") + folder.absolutePath()
                                     + QStringLiteral(" most likely due to the presence of read-only files."));
}

void AutoRecoveryWidget::recoveryFile(const QString& copyPath)
{
    if (copyPath.isEmpty())
        return;
    const QFileInfo copy(copyPath);
    ZanCoreApplication* app = ZanCoreApplication::instance();
    if (!copy.exists() || !copy.isFile()) {
        if (app)
            app->displayWarning(tr("No such file or directory"), QString(), nullptr);
        return;
    }
    const QDir folder(copy.absolutePath());
    QString docPath;
    // The original path is read afresh from the folder's description, so recovery doesn't depend
    // on the entry still being in m_infos.
    if (!readBackinfo(folder.filePath(folder.dirName() + QLatin1String(kInfoSuffix)), docPath))
        return;
    MainWindow* window = app ? qobject_cast<MainWindow*>(app->mainWindow()) : nullptr;
    if (!window)
        return;
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(Qt::WindowActive);
    try {
        window->recoveryFile(copyPath, docPath);
    } catch (...) {
        reportException();
    }
}

void AutoRecoveryWidget::hideDockWhenEmpty()
{
    // The parent is the dock when the panel sits in one; hiding it takes the frame and title away
    // along with the empty tree.
    if (parentWidget() && m_ui->treeAutoRecovery->topLevelItemCount() == 0)
        parentWidget()->hide();
}

void AutoRecoveryWidget::on_treeAutoRecovery_itemSelectionChanged()
{
    updateActionsState();
}

void AutoRecoveryWidget::on_treeAutoRecovery_itemDoubleClicked(QTreeWidgetItem* item)
{
    // A row with a child stands for the document; only the child beneath it starts a recovery.
    if (!item || item->childCount() > 0)
        return;
    // The path is taken out first because updateContent clears the tree and deletes the item.
    const QString copyPath = item->data(0, kCopyRole).toString();
    if (!QFileInfo::exists(copyPath))
        return;
    try {
        recoveryFile(copyPath);
        // Drops the list entry only; no file is deleted here.
        removeRecoveryInfo(copyPath);
        updateContent();
    } catch (...) {
        reportException();
    }
    hideDockWhenEmpty();
}

void AutoRecoveryWidget::on_buttonDelete_clicked()
{
    const QList<QTreeWidgetItem*> selected = m_ui->treeAutoRecovery->selectedItems();
    int count = selected.size();
    if (count == 1 && selected.first()->childCount() > 0)
        count = selected.first()->childCount();
    ZanCoreApplication* app = ZanCoreApplication::instance();
    // Without an application object nobody can be asked, so nothing is deleted.
    if (!app
        || !app->confirmContinue(tr("%1 auto save(s) will be deleted, do you want to continue?").arg(count),
                                 QString(), nullptr))
        return;
    for (QTreeWidgetItem* item : selected) {
        try {
            m_ui->treeAutoRecovery->removeItemWidget(item, 0);
            removeAutoSave(item->data(0, kCopyRole).toString());
            QTreeWidgetItem* parent = item->parent();
            // The child goes first, since deleting the row would delete it too. Each row has a
            // single child, so no other selected item is lost with it, and a null parent is
            // harmless to delete.
            delete item;
            delete parent;
        } catch (...) {
            reportException();
        }
    }
    updateActionsState();
    hideDockWhenEmpty();
}

void AutoRecoveryWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // These texts belong to the form's translation context, "AutoRecovery", which tr() in this
        // class wouldn't search.
        setWindowTitle(QCoreApplication::translate("AutoRecovery", "Auto Save Revert"));
        m_ui->buttonDelete->setToolTip(QCoreApplication::translate("AutoRecovery", "Delete"));
        m_ui->buttonDelete->setText(QCoreApplication::translate("AutoRecovery", "Delete"));
    }
}

// Looks for the panel as the direct content of a dock in the main window and returns the first
// one. The result is null without an application, a main window or such a dock, so callers must
// check it.
AutoRecoveryWidget* AutoRecoveryWidget::getAutoRecoveryWidget()
{
    const ZanCoreApplication* app = ZanCoreApplication::instance();
    auto* window = app ? qobject_cast<MainWindow*>(app->mainWindow()) : nullptr;
    if (!window)
        return nullptr;
    for (QDockWidget* dock : window->findChildren<QDockWidget*>())
        if (auto* panel = qobject_cast<AutoRecoveryWidget*>(dock->widget()))
            return panel;
    return nullptr;
}

} // namespace ZanSystem
