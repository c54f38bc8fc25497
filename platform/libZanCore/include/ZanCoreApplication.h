#pragma once

#include "DefaultLogger.h"
#include "Document.h"
#include "RuntimeConfig.h"
#include "ZanTypes.h"

#include <QApplication>
#include <QDir>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace ZanSystem {

class Console;
class InfoBox;
class InlineHelp;
class KeypadManager;
class ToolManager;

// Level of an inline help request (2 a hint, 3 a tool's instruction).
typedef int InfoLevel;

// Application base of the suite's programs.
class ZanCoreApplication : public QApplication
{
    Q_OBJECT
public:
    enum StartUpStage {
        StageCreated = 0,
        StageInitialised,
        StageRunning,
        StageFinished
    };

    ZanCoreApplication(int& argc, char** argv);
    ~ZanCoreApplication() override;

    // The application object, or null before one is made.
    static ZanCoreApplication* instance();

    // Plug-ins folder: "../plugins" beside the program unless set otherwise.
    QDir pluginsDir() const;
    static QDir pluginsDirectory();
    static void setPluginsDirectory(const QString& path);

    // The program's runtime layout configuration; the stand-in serves the
    // layout text a host sets (an empty layout until then).
    RuntimeConfig runtimeConfig() const;
    static void setRuntimeLayout(const QByteArray& text, const QString& source);

    // Writable data folder of the application.
    QString appDataLocation() const;

    QString applicationShortName() const;
    void setApplicationShortName(const QString& name);
    QString fullName() const;
    QString buildNumber() const;

    // -1 for a normal start, else the exit code (for --help and --version).
    int processCommandLine(const QStringList& arguments);

    StartUpStage startUpStage() const { return m_stage; }
    void advanceStartUpStage();

    // The application's virtual operations, in the order the GUI
    // application object overrides them.
    virtual QWidget* mainWindow() const;
    // The core lists the path for whoever opens files later.
    virtual void openFile(const QString& path);
    // File dialogs; the chosen path, empty when the user cancels. GUI thread only.
    virtual QString getOpenFileName(const QStringList& filters, const QString& caption, const QString& dir,
                                    int* selectedFilter = nullptr, QWidget* parent = nullptr);
    // A relative `dir` is taken in the current folder.
    virtual QString getSaveFileName(const QStringList& filters, const QString& caption, const QString& dir,
                                    int* selectedFilter = nullptr, QWidget* parent = nullptr);
    virtual QString getExistingDirectory(const QString& caption, const QString& dir, QWidget* parent = nullptr);
    // Messages to the user; on a thread other than the application's, or
    // without a display, they go to the log instead of a box (any thread).
    virtual void displayError(const QString& text, const QString& title = QString(), QWidget* parent = nullptr) const;
    virtual void displayWarning(const QString& text, const QString& title = QString(),
                                QWidget* parent = nullptr) const;
    virtual bool confirmContinue(const QString& text, const QString& title = QString(),
                                 QWidget* parent = nullptr) const;
    // Index of the clicked button, -1 when no box may show.
    virtual int confirmContinue(const QString& text, const QString& title, const QString& button0,
                                const QString& button1, const QString& button2, QWidget* parent = nullptr);
    virtual TextLineComposer<char>* logger(LogLevel level) const;
    virtual InlineHelp* inlineHelp(InfoLevel level) const;
    virtual InfoBox* infobox() const;
    virtual Console* console(LogLevel level) const;
    virtual void receiveAppMsg(const QString& message);
    // Throws FatalError: the core has no tools.
    virtual ToolManager& toolManager() const;
    virtual KeypadManager* keypadManager() const;
    virtual void addDocument(DocumentPtr doc);
    virtual void removeDocument(DocumentPtr doc);
    virtual DocumentPtr activeDocument() const;
    virtual QList<DocumentPtr> documents() const;
    virtual void emitDocumentAdded(DocumentPtr doc);

    // The main window registers itself here (null when it goes).
    void setMainWindow(QWidget* window);

    // Folder where documents are opened and saved next.
    QDir currentDocPath() const;
    void setCurrentDocPath(const QString& path);
    // Whether a chosen save name may be used; an empty name always passes.
    // The stand-in asks the check a host installs (none: every name passes).
    virtual bool validateFileName(const QString& name);
    static void setFileNameCheck(std::function<bool(const QString&)> check);

    // Code of the running program of the suite (0 unless a host sets it).
    static short getCurrentApp();
    static void setCurrentApp(short code);

    // Root of the auto-save folders (empty: no auto-save).
    QString autoSave() const;
    void setAutoSave(const QString& root);
    // Writes a local copy of a share work (JSON text) into `location`, whole.
    bool saveLocalFile(const QByteArray& json, const QString& location);
    // The file saveLocalFile writes in `location`.
    static QString localFilePath(const QString& location);

    // Language of the texts; an empty name applies the setting "language"
    // (default the system locale's name) again. `persist` stores the name.
    void setLanguage(const QString& name, bool persist);
    // The languages the user may choose: (code, display name) pairs, the
    // automatic choice ("<Auto>", empty code) first.
    QList<QPair<QString, QString>> availableLanguages() const;
    QString language() const;

    // Languages of texts written by old versions: (code, name) pairs.
    QList<QPair<int, QString>> availableLangsForCompat() const;
    int compatLocale() const;
    void setCompatLocale(int locale);

    // Files handed to openFile before anyone could open them.
    static QStringList mOpenFiles;

signals:
    // The core asks which language old texts were written in.
    void selectLanguage();

protected:
    // The shared application state that derived application objects reach.
    QList<DocumentPtr>& openDocuments() { return m_documents; }
    const QList<DocumentPtr>& openDocuments() const { return m_documents; }

public:
    // Tests answer message boxes with this instead of a modal dialog.
    static void setMessageBoxesSuppressed(bool suppressed);
    static bool messageBoxesSuppressed();

    // Tests see the texts of displayError and answer confirmContinue with
    // this; it returns the answer to a question and is ignored otherwise.
    enum DisplayKind { DisplayedError = 0, DisplayedWarning = 1, AskedQuestion = 2 };
    typedef std::function<bool(DisplayKind, const QString& text)> DisplayObserver;
    static void setDisplayObserver(DisplayObserver observer);

private:
    StartUpStage m_stage = StageCreated;
    QString m_shortName;
    QWidget* m_mainWindow = nullptr;
    QList<DocumentPtr> m_documents;
    int m_compatLocale = 0;
    QString m_currentDocPath;
    QString m_autoSave;
    QString m_language;
};

// The inline help of that level from the application object, or null.
InlineHelp* GetInlineHelp(InfoLevel level);

// Loads the user's settings stored on the share service. The stand-in runs
// the loader a host installs (none by default).
void loadSettingsFromShare();
void setShareSettingsLoader(std::function<void()> loader);

// True when the running program is the share program.
bool shareProgram();
void setShareProgram(bool share);

} // namespace ZanSystem
