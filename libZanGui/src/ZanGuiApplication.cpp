/*
 * Gives the core application its windowed behaviour: file dialogs, message boxes, help and console
 * output, and the handling of open documents. The message, help, info box and console overrides
 * fall back to ZanCoreApplication when there is no main window or no box may be shown, so the same
 * calls work without a window. File dialogs remember their folder through currentDocPath().
 * Documents live in the list behind openDocuments(), and documentAdded() and documentRemoved()
 * tell listeners about it. An event filter installed by the constructor feeds key events to the
 * KeyboardMonitor.
 */
#include "ZanGuiApplication.h"

#include "InlineHelpImpl.h"
#include "MainWindow.h"
#include "ZanDialog.h"
#include "MdiChild.h"
#include "SettingsKeys.h"
#include "GuardedCall.h"
#include "ui_TextConversion.h"
#include "service/ShareConnector.h"

#include "ConnectorImpl.h"
#include "Console.h"
#include "KeyboardMonitor.h"
#include "Performance.h"
#include "ZanErrors.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

namespace ZanSystem {

namespace {

const char kSourceFile[] = "src/ZanGuiApplication";

// Asks which language texts of old versions were written in.
class TextConversionDialog : public ZanDialog
{
public:
    explicit TextConversionDialog(QWidget* parent)
        : ZanDialog(parent)
    {
        m_ui.setupUi(this);
    }
    Ui::TextConversion m_ui;
};

// Index of the first filter that contains the suffix of `dir` as a pattern: "plan.bas" looks for
// "*.bas" in upper or lower case. It is -1 when the path has no suffix or no filter fits.
int getSelectedFilter(const QStringList& filters, const QString& dir)
{
    if (dir.isEmpty())
        return -1;
    const QString suffix = QFileInfo(dir).suffix();
    if (suffix.isEmpty())
        return -1;
    const QString pattern = QStringLiteral("*.") + suffix;
    for (int i = 0; i < filters.size(); ++i)
        if (filters.at(i).contains(pattern, Qt::CaseInsensitive))
            return i;
    return -1;
}

QString extract_filter(const QString& filter)
{
    // The last pair of parentheses holds the patterns: "Bases (*.sty *.bas)" gives "*.sty;*.bas".
    // Text without them is taken as the patterns themselves. A lone "*" becomes "*.*", so "All
    // files (*)" gives "*.*".
    static const QRegularExpression re(QStringLiteral(
        "^(.*)\\(([a-zA-Z0-9_.*? +;#\\-\\[\\]@\\{\\}/!<>\\$%&=^~:\\|]*)\\)$"));
    const QRegularExpressionMatch match = re.match(filter);
    QStringList parts = (match.hasMatch() ? match.captured(2) : filter).split(QLatin1Char(' '));
    const int star = parts.indexOf(QStringLiteral("*"));
    if (star >= 0)
        parts[star] = QStringLiteral("*.*");
    return parts.join(QLatin1Char(';'));
}

// The extension a filter's first pattern gives: what follows its first
// "."; none when that holds a wildcard, which names no one extension.
QString filterExtension(const QString& filter)
{
    const QString first = extract_filter(filter).section(QLatin1Char(';'), 0, 0);
    // The first dot counts, so "*.tar.gz" gives "tar.gz", while "*.*" leaves "*" and thus no
    // extension.
    const int dot = first.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString extension = first.mid(dot + 1);
    if (extension.contains(QLatin1Char('*')) || extension.contains(QLatin1Char('?')))
        return QString();
    return extension;
}

// Whether the file name of `name` already fits one of the filter's
// patterns that name an extension ("piece.bas" fits "*.sty *.bas").
bool fitsFilter(const QString& filter, const QString& name)
{
    const QString fileName = QFileInfo(name).fileName();
    for (const QString& pattern : extract_filter(filter).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!pattern.contains(QLatin1Char('.')))
            continue;
        // The expression is anchored, so the pattern must cover the whole file name: "*.bas" does
        // not fit "piece.bas.txt".
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(fileName).hasMatch())
            return true;
    }
    return false;
}

// A box needs three things: the user's setting for `key`, on when unset; the application's own
// thread, since widgets may not be used from another; and no general suppression. Callers turn to
// the core version when one is missing.
bool boxAllowed(const char* key, const QObject* app)
{
    return QSettings().value(QLatin1String(key), true).toBool() && QThread::currentThread() == app->thread()
        && !ZanCoreApplication::messageBoxesSuppressed();
}

// Null without a main window and also when the window is of another class, so callers must test
// it.
MainWindow* guiMainWindow(const ZanCoreApplication* app)
{
    return qobject_cast<MainWindow*>(app->mainWindow());
}

// Installed on the application, it sees every key event of the program and
// tells the core's keyboard monitor which keys go down and up. An event
// seen again on its way up the widget tree changes nothing.
class KeyboardMonitorFeed : public QObject
{
public:
    explicit KeyboardMonitorFeed(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            // A repeat changes nothing held; key 0 names no key.
            if (!key->isAutoRepeat() && key->key() != 0) {
                const bool pressed = type == QEvent::KeyPress;
                const unsigned code = unsigned(key->key());
                guardedCall([pressed, code] { KeyboardMonitor::instance()->setKeyState(code, pressed); });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

ZanApplication::ZanApplication(int& argc, char** argv)
    : ZanCoreApplication(argc, argv)
{
    // Queued connections can carry these types as signal arguments only once they are registered.
    qRegisterMetaType<DocumentPtr>("ZanSystem::DocumentPtr");
    qRegisterMetaType<DocumentStateChange>("ZanSystem::DocumentStateChange");
    // The program's share connector, unless one was installed before (tests).
    if (!ConnectorImpl::instance()) {
        // m_shareConnector owns the object and ConnectorImpl gets the bare pointer; with a
        // connector installed before, the member stays empty.
        m_shareConnector.reset(new ShareConnector);
        ConnectorImpl::setInstance(m_shareConnector.get());
    }
    connect(this, &ZanCoreApplication::selectLanguage, this, &ZanApplication::onSelectLanguage);
    setAttribute(Qt::AA_DontUseNativeMenuBar);
    installEventFilter(new KeyboardMonitorFeed(this));
}

ZanApplication::~ZanApplication() = default;

ZanApplication* ZanApplication::instance()
{
    // The cast also fails for an application object of another class, so a plain core application
    // ends in the same exception.
    ZanApplication* app = qobject_cast<ZanApplication*>(QCoreApplication::instance());
    if (!app)
        ::boost::throw_exception(FatalError(QCoreApplication::translate("Zansystem::ZanApplication",
                                                                        "Application instance not created yet")),
                                 BOOST_CURRENT_LOCATION);
    return app;
}

void ZanApplication::openFile(const QString& path)
{
    MainWindow* window = guiMainWindow(this);
    // Opened at once only with a main window, an existing file and startUpMarked() true; otherwise
    // the path is kept in mOpenFiles.
    if (!window || !QFile::exists(path) || !Performance::instance()->startUpMarked()) {
        mOpenFiles.append(path);
        return;
    }
    window->openFile(path);
}

QString ZanApplication::getOpenFileName(const QStringList& filters, const QString& caption, const QString& dir,
                                       int* selFilter, QWidget* parent)
{
    const int guess = getSelectedFilter(filters, dir);
    QString selected = guess >= 0 ? filters.at(guess) : QString();
    // A null `dir` means the current document folder, and only then is the folder of the chosen
    // file stored back; a caller that names a folder leaves it alone. Cancelling gives an empty
    // string and stores no folder.
    const QString start = dir.isNull() ? currentDocPath().absolutePath() : dir;
    const QString chosen = QFileDialog::getOpenFileName(parent ? parent : mainWindow(), caption, start,
                                                        filters.join(QStringLiteral(";;")), &selected);
    if (dir.isNull() && !chosen.isEmpty())
        setCurrentDocPath(QFileInfo(chosen).absolutePath());
    if (selFilter)
        *selFilter = filters.indexOf(selected);
    return chosen;
}

QString ZanApplication::getSaveFileName(const QStringList& filters, const QString& caption, const QString& dir,
                                       int* selFilter, QWidget* parent)
{
    const int guess = getSelectedFilter(filters, dir);
    QString selected = guess >= 0 ? filters.at(guess) : filters.value(0);
    // A relative `dir` is a name within the current document folder: "piece.bas" with /work/jobs
    // starts at /work/jobs/piece.bas. Like a null one it lets the folder be updated below; an
    // absolute path does not.
    const bool absolute = !dir.isNull() && !QFileInfo(dir).isRelative();
    const QString start = dir.isNull() ? currentDocPath().absolutePath()
                                       : absolute ? dir : currentDocPath().absoluteFilePath(dir);
    QWidget* owner = parent ? parent : mainWindow();
    QString answer;
    do {
        answer = QFileDialog::getSaveFileName(owner, caption, start, filters.join(QStringLiteral(";;")), &selected);
    } while (!validateFileName(answer));
    if (!answer.isEmpty() && !filters.isEmpty()) {
        // The filter that gives the extension: the selected one, or the first
        // when the selected one names none.
        const QString source = filters.contains(selected) && extract_filter(selected).contains(QLatin1Char('.'))
                                    ? selected
                                    : filters.first();
        // With "Bases (*.sty *.bas)" selected, "piece" becomes "piece.sty", "piece.bas" stays, and
        // "piece.txt" becomes "piece.txt.sty". With "All files (*)" selected there is no extension
        // and the name stays as typed.
        const QString extension = filterExtension(source);
        if (!extension.isEmpty() && !fitsFilter(source, answer))
            answer += QLatin1Char('.') + extension;
    }
    if (!absolute && !answer.isEmpty())
        setCurrentDocPath(QFileInfo(answer).absolutePath());
    if (selFilter)
        *selFilter = filters.indexOf(selected);
    return answer;
}

QString ZanApplication::getExistingDirectory(const QString& caption, const QString& dir, QWidget* parent)
{
    const QString start = dir.isNull() ? currentDocPath().absolutePath() : dir;
    const QString chosen = QFileDialog::getExistingDirectory(parent ? parent : mainWindow(), caption, start,
                                                             QFileDialog::ShowDirsOnly);
    if (dir.isNull() && !chosen.isEmpty())
        setCurrentDocPath(chosen);
    return chosen;
}

void ZanApplication::displayError(const QString& text, const QString& title, QWidget* parent) const
{
    if (!boxAllowed(_NOTICE_ERROR_AGGRESSIVE, this)) {
        ZanCoreApplication::displayError(text, title, parent);
        return;
    }
    QMessageBox::critical(parent ? parent : mainWindow(), title.isEmpty() ? tr("Error") : title, text,
                          QMessageBox::Ok, QMessageBox::NoButton);
}

void ZanApplication::displayWarning(const QString& text, const QString& title, QWidget* parent) const
{
    if (!boxAllowed(_NOTICE_WARNING_AGGRESSIVE, this)) {
        ZanCoreApplication::displayWarning(text, title, parent);
        return;
    }
    QMessageBox::warning(parent ? parent : mainWindow(), title.isEmpty() ? tr("Warning") : title, text,
                         QMessageBox::Ok, QMessageBox::NoButton);
}

bool ZanApplication::confirmContinue(const QString& text, const QString& title, QWidget* parent) const
{
    if (!boxAllowed(_NOTICE_WARNING_AGGRESSIVE, this))
        return ZanCoreApplication::confirmContinue(text, title, parent);
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Cancel, parent ? parent : mainWindow(),
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    QPushButton* proceed = box.addButton(tr("Continue"), QMessageBox::AcceptRole);
    box.exec();
    // Only a click on Continue returns true; Escape or closing the box counts as Cancel.
    return box.clickedButton() == proceed;
}

int ZanApplication::confirmContinue(const QString& text, const QString& title, const QString& button0,
                                    const QString& button1, const QString& button2, QWidget* parent)
{
    // When boxes are off the core call still runs, but its answer is dropped and -1 returned,
    // which no button has. Otherwise the result is the index of the pressed button, 0 to 2.
    if (!QSettings().value(QLatin1String(_NOTICE_WARNING_AGGRESSIVE), true).toBool()
        || messageBoxesSuppressed()) {
        ZanCoreApplication::confirmContinue(text, title, button0, button1, button2, parent);
        return -1;
    }
    return QMessageBox::warning(parent ? parent : mainWindow(), title.isEmpty() ? tr("Warning") : title, text,
                                button0, button1, button2, 0, -1);
}

InlineHelp* ZanApplication::inlineHelp(InfoLevel level) const
{
    if (!guiMainWindow(this))
        return ZanCoreApplication::inlineHelp(level);
    // One object serves all calls: it is built at the first one and each call sets its level anew,
    // so a pointer kept from an earlier call follows the latest level.
    static InlineHelpImpl ih;
    ih.m_infoLevel = level;
    return &ih;
}

InfoBox* ZanApplication::infobox() const
{
    if (MainWindow* window = guiMainWindow(this))
        if (InfoBox* box = window->infobox())
            return box;
    return ZanCoreApplication::infobox();
}

Console* ZanApplication::console(LogLevel level) const
{
    if (MainWindow* window = guiMainWindow(this))
        if (Console* console = window->console()) {
            console->setLevel(level);
            return console;
        }
    return ZanCoreApplication::console(level);
}

ToolManager& ZanApplication::toolManager() const
{
    // A reference cannot be null, so a missing window or manager throws, unlike keypadManager(),
    // which returns null. Call it only once the main window exists.
    if (MainWindow* window = guiMainWindow(this))
        if (ToolManager* manager = window->toolManager())
            return *manager;
    ::boost::throw_exception(FatalError(QCoreApplication::translate("Zansystem::ZanApplication",
                                                                    "No Tool Manager exists yet")),
                             ::boost::source_location(kSourceFile, __LINE__, BOOST_CURRENT_FUNCTION));
}

KeypadManager* ZanApplication::keypadManager() const
{
    MainWindow* window = guiMainWindow(this);
    return window ? window->keypadManager() : nullptr;
}

void ZanApplication::addDocument(DocumentPtr doc)
{
    // This is the application's own list, not a copy, so changes below take effect at once. A
    // document already listed is ignored without a signal.
    QList<DocumentPtr>& list = openDocuments();
    if (list.contains(doc))
        return;
    MainWindow* window = guiMainWindow(this);
    if (list.isEmpty()) {
        list.append(doc);
        if (window)
            window->createMdiChild(doc);
        emit documentAdded(doc);
        return;
    }
    // One document at a time: the new one takes the old one's window.
    MdiChild* child = window ? window->getMdiChild(list.first()) : nullptr;
    // Thrown before the list is touched, so on failure the old document stays in place.
    if (window && !child)
        ::boost::throw_exception(
            AssertionError(QCoreApplication::translate("ZanSystem::ZanApplication", "Invalid Operation")),
            ::boost::source_location(kSourceFile, __LINE__, BOOST_CURRENT_FUNCTION));
    // The child was looked up by the old document, so the entry may change only now.
    list.first() = doc;
    if (child)
        child->setDocument(doc);
    emit documentAdded(doc);
}

void ZanApplication::removeDocument(DocumentPtr doc)
{
    // Silent for a document that is not listed, so a second removal sends no second signal.
    if (openDocuments().removeOne(doc))
        emit documentRemoved(doc);
}

DocumentPtr ZanApplication::activeDocument() const
{
    if (MainWindow* window = guiMainWindow(this))
        if (MdiChild* child = window->activeMdiChild())
            return child->document();
    return DocumentPtr();
}

QList<DocumentPtr> ZanApplication::documents() const
{
    // Returned by value: a caller can walk it while documents are added or removed.
    return openDocuments();
}

void ZanApplication::emitDocumentAdded(DocumentPtr doc)
{
    if (doc)
        emit documentAdded(doc);
}

void ZanApplication::onSelectLanguage()
{
    TextConversionDialog dialog(mainWindow());
    const QList<QPair<int, QString>> languages = availableLangsForCompat();
    // Entry 0 is not offered, and each item carries its index less one: entry 3 has the data 2.
    // That number is read back below as the locale.
    for (int i = 1; i < languages.size(); ++i)
        dialog.m_ui.selectLanguage->addItem(languages.at(i).second, i - 1);
    dialog.m_ui.selectLanguage->setCurrentIndex(0);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int locale = dialog.m_ui.selectLanguage->currentData().toInt();
    setCompatLocale(locale);
    // Without the tick the choice is applied but not written to the settings.
    if (dialog.m_ui.checkPermanent->isChecked())
        QSettings().setValue(QLatin1String(_COMPAT_LOCALE), locale);
}

} // namespace ZanSystem
