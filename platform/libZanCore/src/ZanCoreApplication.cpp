/*
 * Implements the Qt application object together with the process-wide services around it: message
 * display, plug-in folder, runtime layout, file-name check, language and share settings. The
 * constructor publishes the object through one pointer, while state that must work without an
 * object sits in static variables. Errors, warnings and yes/no questions go to an installed
 * observer first, otherwise to a message box, and to the log where no box can be shown. Documents,
 * main window and document path are plain per-object state. Some services, such as inline help and
 * the console, return null here, so callers must test for it.
 */
#include "ZanCoreApplication.h"

#include "DefaultLogger.h"

#include "ZanErrors.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace ZanSystem {

namespace {

ZanCoreApplication* s_instance = nullptr;
// Atomic, like the other flags here, so that reads and writes from different threads are well
// defined without a lock.
std::atomic<bool> s_share{false};
std::atomic<bool> s_suppressBoxes{false};
ZanCoreApplication::DisplayObserver s_displayObserver;
std::atomic<short> s_currentApp{0};
const char kLanguageKey[] = "language";
const char kLocalFileName[] = "share_copy.json";

// A function-local static is built on first use, so a check can be installed during static
// initialisation of another source without depending on the order. The two accessors below work
// the same way.
std::function<bool(const QString&)>& fileNameCheck()
{
    static std::function<bool(const QString&)> check;
    return check;
}

std::function<void()>& shareSettingsLoader()
{
    static std::function<void()> loader;
    return loader;
}

QString& pluginsOverride()
{
    static QString path;
    return path;
}

// A box needs an application object and must run on its GUI thread, as Qt widgets require. The
// offscreen and minimal platforms show no windows, so a modal box there would wait for an answer
// nobody can give.
bool canShowBox()
{
    return !s_suppressBoxes && qApp && QThread::currentThread() == qApp->thread()
        && QGuiApplication::platformName() != QLatin1String("offscreen")
        && QGuiApplication::platformName() != QLatin1String("minimal");
}

// Calls of advanceStartUpStage so far.
int s_stageCalls = 0;

// A seam of the stand-in for tests of programs run as child processes:
// ZAN_CORE_FAIL_STAGE=<n> makes the n-th stage advance throw a standard
// exception, <n>:other one of no standard type.
void failStageOnRequest(int call)
{
    // The part before the first colon is the call number, counted from 1. Text that is no number
    // converts to 0 and so matches no call. With "3:other" the third call throws the int 3; with
    // "3" it throws a runtime_error.
    const QString request = QString::fromLocal8Bit(qgetenv("ZAN_CORE_FAIL_STAGE"));
    if (request.isEmpty() || request.section(QLatin1Char(':'), 0, 0).toInt() != call)
        return;
    if (request.section(QLatin1Char(':'), 1) == QLatin1String("other"))
        throw call;
    throw std::runtime_error("start-up stage " + std::to_string(call) + " failed");
}

} // namespace

ZanCoreApplication::ZanCoreApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    s_instance = this;
}

ZanCoreApplication::~ZanCoreApplication()
{
    // Clears the pointer only if it still refers to this object, so destroying an older object
    // doesn't hide a newer one.
    if (s_instance == this)
        s_instance = nullptr;
}

// Null before an application object is constructed and after the published one is destroyed.
ZanCoreApplication* ZanCoreApplication::instance()
{
    return s_instance;
}

QDir ZanCoreApplication::pluginsDir() const
{
    return pluginsDirectory();
}

// An empty override means none is set. The default is a sibling of the program's folder: a program
// in /opt/app/bin looks in /opt/app/plugins. Finding that folder needs the application object to
// exist already.
QDir ZanCoreApplication::pluginsDirectory()
{
    if (!pluginsOverride().isEmpty())
        return QDir(pluginsOverride());
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../plugins"));
}

void ZanCoreApplication::setPluginsDirectory(const QString& path)
{
    pluginsOverride() = path;
}

namespace {
// Holds the layout text and the name of its source as a pair; runtimeConfig() builds a new
// RuntimeConfig from it on each call, so a later setRuntimeLayout() affects only configs fetched
// after it.
QPair<QByteArray, QString>& runtimeLayout()
{
    static QPair<QByteArray, QString> layout(QByteArrayLiteral("<layout/>"), QStringLiteral("layout"));
    return layout;
}
} // namespace

RuntimeConfig ZanCoreApplication::runtimeConfig() const
{
    return RuntimeConfig(runtimeLayout().first, runtimeLayout().second);
}

void ZanCoreApplication::setRuntimeLayout(const QByteArray& text, const QString& source)
{
    runtimeLayout() = qMakePair(text, source);
}

QString ZanCoreApplication::appDataLocation() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString ZanCoreApplication::applicationShortName() const
{
    return m_shortName.isEmpty() ? applicationName() : m_shortName;
}

void ZanCoreApplication::setApplicationShortName(const QString& name)
{
    m_shortName = name;
}

// Leaves out the separating blank when no version is set, so the name has no trailing space.
QString ZanCoreApplication::fullName() const
{
    const QString version = applicationVersion();
    return version.isEmpty() ? applicationName() : applicationName() + QLatin1Char(' ') + version;
}

QString ZanCoreApplication::buildNumber() const
{
    return QStringLiteral(ZAN_BUILD_NUMBER);
}

// Returns 0 when the program has answered and should end, and -1 when start-up should go on. The
// first matching argument decides; others are passed over without complaint.
int ZanCoreApplication::processCommandLine(const QStringList& arguments)
{
    // The arguments after the program name.
    for (const QString& arg : arguments) {
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            std::fprintf(stdout, "Usage: %s [option=value ...]\n", qPrintable(applicationName()));
            return 0;
        }
        if (arg == QLatin1String("--version")) {
            std::fprintf(stdout, "%s\n", qPrintable(fullName()));
            return 0;
        }
    }
    return -1;
}

// The call is counted, and may throw on request, before m_stage changes, so a failed advance
// leaves the stage as it was. Once StageFinished is reached the stage stays there, though calls
// still count.
void ZanCoreApplication::advanceStartUpStage()
{
    failStageOnRequest(++s_stageCalls);
    if (m_stage != StageFinished)
        m_stage = StartUpStage(int(m_stage) + 1);
}

QStringList ZanCoreApplication::mOpenFiles;

QWidget* ZanCoreApplication::mainWindow() const
{
    return m_mainWindow;
}

void ZanCoreApplication::setMainWindow(QWidget* window)
{
    m_mainWindow = window;
}

// Only queues the path in the static mOpenFiles list; nothing is opened or checked here.
void ZanCoreApplication::openFile(const QString& path)
{
    mOpenFiles.append(path);
}

// The filters are joined with ";;" as Qt expects, and the chosen text is looked up again to give
// its index in `filters`. The index is -1 if the dialog reports no filter from the list, as after
// a cancel, when the path is empty too.
QString ZanCoreApplication::getOpenFileName(const QStringList& filters, const QString& caption, const QString& dir,
                                           int* selectedFilter, QWidget* parent)
{
    QString chosenFilter;
    const QString path = QFileDialog::getOpenFileName(parent, caption, dir, filters.join(QStringLiteral(";;")),
                                                      &chosenFilter, QFileDialog::DontUseNativeDialog);
    if (selectedFilter)
        *selectedFilter = filters.indexOf(chosenFilter);
    return path;
}

QString ZanCoreApplication::getSaveFileName(const QStringList& filters, const QString& caption, const QString& dir,
                                           int* selectedFilter, QWidget* parent)
{
    QString chosenFilter;
    // Qt's own dialog, so that it behaves alike on every platform plug-in.
    const QString path = QFileDialog::getSaveFileName(parent, caption, dir, filters.join(QStringLiteral(";;")),
                                                      &chosenFilter, QFileDialog::DontUseNativeDialog);
    if (selectedFilter)
        *selectedFilter = filters.indexOf(chosenFilter);
    return path;
}

QString ZanCoreApplication::getExistingDirectory(const QString& caption, const QString& dir, QWidget* parent)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

// An observer replaces both box and log, and gets the text without the title. Otherwise an empty
// title becomes the translated default before either output uses it.
void ZanCoreApplication::displayError(const QString& text, const QString& title, QWidget* parent) const
{
    if (s_displayObserver) {
        s_displayObserver(DisplayedError, text);
        return;
    }
    const QString t = title.isEmpty() ? tr("Error") : title;
    if (canShowBox())
        QMessageBox::critical(parent, t, text);
    else
        writeLogLine(LogError, t + QStringLiteral(": ") + text);
}

void ZanCoreApplication::displayWarning(const QString& text, const QString& title, QWidget* parent) const
{
    if (s_displayObserver) {
        s_displayObserver(DisplayedWarning, text);
        return;
    }
    const QString t = title.isEmpty() ? tr("Warning") : title;
    if (canShowBox())
        QMessageBox::warning(parent, t, text);
    else
        writeLogLine(LogWarning, t + QStringLiteral(": ") + text);
}

// The observer's return value is the answer. Where no box can be shown the question is logged and
// answered with yes, so that unattended runs go on.
bool ZanCoreApplication::confirmContinue(const QString& text, const QString& title, QWidget* parent) const
{
    if (s_displayObserver)
        return s_displayObserver(AskedQuestion, text);
    if (!canShowBox()) {
        writeLogLine(LogWarning, (title.isEmpty() ? tr("Confirm") : title) + QStringLiteral(": ") + text);
        return true;
    }
    return QMessageBox::question(parent, title.isEmpty() ? tr("Confirm") : title, text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Returns the index of the pressed button, 0 to 2, with button 0 as the default. Without a box it
// returns -1, which no button has, so the caller can tell that nobody was asked.
int ZanCoreApplication::confirmContinue(const QString& text, const QString& title, const QString& button0,
                                        const QString& button1, const QString& button2, QWidget* parent)
{
    const QString t = title.isEmpty() ? tr("Warning") : title;
    if (!canShowBox()) {
        writeLogLine(LogWarning, t + QStringLiteral(": ") + text);
        return -1;
    }
    return QMessageBox::warning(parent, t, text, button0, button1, button2, 0, -1);
}

TextLineComposer<char>* ZanCoreApplication::logger(LogLevel level) const
{
    return DefaultLogger(level);
}

InlineHelp* ZanCoreApplication::inlineHelp(InfoLevel) const
{
    return nullptr;
}

InfoBox* ZanCoreApplication::infobox() const
{
    return nullptr;
}

Console* ZanCoreApplication::console(LogLevel) const
{
    return nullptr;
}

void ZanCoreApplication::receiveAppMsg(const QString&)
{
}

// A reference can't stand for "none" as the null pointers of the neighbouring getters do, so this
// throws FatalError and never returns.
ToolManager& ZanCoreApplication::toolManager() const
{
    ::boost::throw_exception(FatalError(QCoreApplication::translate("Zansystem::ZanApplication",
                                                                    "No Tool Manager exists yet")),
                             BOOST_CURRENT_LOCATION);
}

KeypadManager* ZanCoreApplication::keypadManager() const
{
    return nullptr;
}

// Null documents and ones already in the list are ignored, so a single removeDocument() is enough
// to drop a document.
void ZanCoreApplication::addDocument(DocumentPtr doc)
{
    if (doc && !m_documents.contains(doc))
        m_documents.append(doc);
}

void ZanCoreApplication::removeDocument(DocumentPtr doc)
{
    m_documents.removeOne(doc);
}

// The active document is the earliest added one still in the list, not the latest. Removing it
// makes the next in order active; an empty list gives a null pointer.
DocumentPtr ZanCoreApplication::activeDocument() const
{
    return m_documents.isEmpty() ? DocumentPtr() : m_documents.first();
}

QList<DocumentPtr> ZanCoreApplication::documents() const
{
    return m_documents;
}

void ZanCoreApplication::emitDocumentAdded(DocumentPtr)
{
}

// Falls back to the user's documents folder until a path is set, and again after an empty one is
// set.
QDir ZanCoreApplication::currentDocPath() const
{
    if (m_currentDocPath.isEmpty())
        return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    return QDir(m_currentDocPath);
}

void ZanCoreApplication::setCurrentDocPath(const QString& path)
{
    m_currentDocPath = path;
}

// An empty name passes without asking the check, and with no check installed every name passes.
bool ZanCoreApplication::validateFileName(const QString& name)
{
    return name.isEmpty() || !fileNameCheck() || fileNameCheck()(name);
}

void ZanCoreApplication::setFileNameCheck(std::function<bool(const QString&)> check)
{
    fileNameCheck() = std::move(check);
}

short ZanCoreApplication::getCurrentApp()
{
    return s_currentApp;
}

void ZanCoreApplication::setCurrentApp(short code)
{
    s_currentApp = code;
}

QString ZanCoreApplication::autoSave() const
{
    return m_autoSave;
}

void ZanCoreApplication::setAutoSave(const QString& root)
{
    m_autoSave = root;
}

QString ZanCoreApplication::localFilePath(const QString& location)
{
    return QDir(location).filePath(QLatin1String(kLocalFileName));
}

// QSaveFile writes to a temporary file and puts it in place only on commit(), so a failure keeps
// an existing file intact. The result of write() needs no test of its own, because commit() fails
// after a write error.
bool ZanCoreApplication::saveLocalFile(const QByteArray& json, const QString& location)
{
    if (location.isEmpty() || !QDir().mkpath(location))
        return false;
    QSaveFile file(localFilePath(location));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(json);
    return file.commit();
}

void ZanCoreApplication::setLanguage(const QString& name, bool persist)
{
    QSettings settings;
    // Must be read before m_language changes, or the comparison below would find no difference.
    // Going from "en" to "de" sends the event; setting "en" again sends none.
    const QString before = language();
    // An empty name stands for the stored setting, or the system locale if none is stored.
    m_language = name.isEmpty()
        ? settings.value(QLatin1String(kLanguageKey), QLocale::system().name()).toString()
        : name;
    if (persist)
        settings.setValue(QLatin1String(kLanguageKey), m_language);
    // As a newly installed translation would: every window retranslates.
    if (before != m_language) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(this, &change);
    }
}

QList<QPair<QString, QString>> ZanCoreApplication::availableLanguages() const
{
    return {qMakePair(QString(), tr("<Auto>")), qMakePair(QStringLiteral("en"), QStringLiteral("English")),
            qMakePair(QStringLiteral("de"), QStringLiteral("Deutsch")),
            qMakePair(QStringLiteral("zh_CN"), QString::fromUtf8("\xe7\xae\x80\xe4\xbd\x93\xe4\xb8\xad\xe6\x96\x87"))};
}

// A language set in this run wins over the stored setting, and the system locale comes last. This
// also gives a usable answer before setLanguage() has been called.
QString ZanCoreApplication::language() const
{
    if (!m_language.isEmpty())
        return m_language;
    return QSettings().value(QLatin1String(kLanguageKey), QLocale::system().name()).toString();
}

QList<QPair<int, QString>> ZanCoreApplication::availableLangsForCompat() const
{
    return {qMakePair(-1, tr("Unicode")), qMakePair(0, tr("Western European")),
            qMakePair(1, tr("Central European")), qMakePair(2, tr("Chinese Simplified"))};
}

int ZanCoreApplication::compatLocale() const
{
    return m_compatLocale;
}

void ZanCoreApplication::setCompatLocale(int locale)
{
    m_compatLocale = locale;
}

void ZanCoreApplication::setMessageBoxesSuppressed(bool suppressed)
{
    s_suppressBoxes = suppressed;
}

bool ZanCoreApplication::messageBoxesSuppressed()
{
    return s_suppressBoxes;
}

// Passing an empty observer brings back the message boxes and the log.
void ZanCoreApplication::setDisplayObserver(DisplayObserver observer)
{
    s_displayObserver = std::move(observer);
}

InlineHelp* GetInlineHelp(InfoLevel level)
{
    ZanCoreApplication* app = ZanCoreApplication::instance();
    return app ? app->inlineHelp(level) : nullptr;
}

void loadSettingsFromShare()
{
    if (shareSettingsLoader())
        shareSettingsLoader()();
}

void setShareSettingsLoader(std::function<void()> loader)
{
    shareSettingsLoader() = std::move(loader);
}

bool shareProgram()
{
    return s_share;
}

void setShareProgram(bool share)
{
    s_share = share;
}

} // namespace ZanSystem
