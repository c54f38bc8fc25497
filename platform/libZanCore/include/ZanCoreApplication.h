#pragma once

#include <QApplication>
#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>

namespace ZanSystem {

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

    // Messages to the user; on a thread other than the application's, or
    // without a display, they go to the log instead of a box.
    virtual void displayError(const QString& text, const QString& title = QString(), QWidget* parent = nullptr);
    virtual void displayWarning(const QString& text, const QString& title = QString(), QWidget* parent = nullptr);
    virtual bool confirmContinue(const QString& text, const QString& title = QString(), QWidget* parent = nullptr);

    // A save-file dialog; the chosen path, empty when the user cancels. A
    // relative `dir` is taken in the current folder. GUI thread only.
    virtual QString getSaveFileName(const QStringList& filters, const QString& caption, const QString& dir,
                                    int* selectedFilter = nullptr, QWidget* parent = nullptr);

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
};

// True when the running program is the share program.
bool shareProgram();
void setShareProgram(bool share);

} // namespace ZanSystem
