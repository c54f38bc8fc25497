#pragma once

#include "Document.h"
#include "HelpAssistant.h"
#include "QListEx.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QMainWindow>
#include <QNetworkAccessManager>
#include <QStringList>

#include <functional>

class QMenu;
class QNetworkReply;
class QPushButton;
class QSignalMapper;
class QUndoGroup;
class Ui_MainWindow;

namespace ZanSystem {

class Console;
class InfoBox;
class KeypadManager;
class MdiChild;
class ToolManager;
class ZanLabel;

// Base of the main window of every program of the suite: the status bar,
// one document window at a time, actions enabled from the document's state
// and forwarded to its slots by name, and the window's settings.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // One entry of the action table.
    struct MdiAction
    {
        QAction* action;
        const char* signal;
        const char* slot;
        // High 16 bits: state bits needed; low 16 bits: action number.
        quint32 flags;
    };

    MainWindow();
    ~MainWindow() override;

    virtual InfoBox* infobox() const;
    virtual Console* console() const = 0;
    virtual ToolManager* toolManager() const = 0;
    virtual KeypadManager* keypadManager() const = 0;
    // The program's set-up hook, called by startUp.
    virtual void reInitialization();
    virtual MdiChild* createMdiChild(DocumentPtr doc) = 0;
    virtual void openFile(const QString& path);
    virtual bool newFile(const QString& name, const QString& work, const QString& domain, const QString& extra);
    virtual bool openFile(const QString& name, const QByteArray& reply, const QString& work, const QString& domain);

    // The last step of start-up, once the window is shown.
    void startUp(const QStringList& args);
    // Signs in to the share service for a share start; true with the
    // "work" item in `work` on success.
    bool signIn(const QStringList& args, QString& work);
    // A host (or a test) may answer the sign-in itself.
    typedef std::function<bool(const QStringList& args, QString& work)> SignInHandler;
    static void setSignInHandler(SignInHandler handler);

    void initWidgets(const QListEx<MdiAction>& actions);
    MdiChild* activeMdiChild() const;
    MdiChild* getMdiChild(DocumentPtr doc) const;
    QList<MdiChild*> mdiChildren() const;
    void createSubWindow(QWidget* widget);
    void createSubWindow(MdiChild* child);
    void connectMdi(QObject* sender, const char* signal, const char* slot);
    QUndoGroup* getUndoGroup() const;
    void setUndoGroup(QUndoGroup* group);
    QColor sceneBgColor() const;
    void setSceneBgColor(const QColor& colour);
    ZanLabel* helpLabel() const { return m_helpLabel; }
    QPushButton* movieButton() const { return m_movieButton; }

    // Recent files and custom tool configurations.
    void setRecentFilesMenu(QMenu* menu);
    static void registerCustomToolWidgets(const QByteArray& config);
    static QListEx<QByteArray>& customWidgets();
    static void appendCustomTools(QString& config);
    // The help request last sent, or null.
    QNetworkReply* helpReply() const { return m_reply; }

signals:
    void stateChanged(int state);
    void networkState(bool online);

public slots:
    virtual void refreshAll();
    virtual void onCheckUpdates();
    virtual void onlineHelp();
    virtual void resetWidgetsState();
    virtual void onlineStatusChanged(bool online);
    virtual void onOpenShare();
    virtual void onAboutZAN();
    virtual void onNews();
    virtual bool onFileClose();
    virtual void voiceCommand(const QStringList& words);

public:
    // Opens an auto-saved copy in place of the document at `docPath`.
    virtual void recoveryFile(const QString& copyPath, const QString& docPath);
    virtual void readSettings();
    virtual void writeSettings();

protected slots:
    virtual quint32 updateActionsState(ZanSystem::MdiChild* activated);
    virtual void recentFileSelected(const QString& filePath);
    virtual void onMdiStateChanged(ZanSystem::DocumentStateChange change);
    virtual void updateActionsState();
    void httpRequest(const QString& command);
    void httpRequestFinished();
    void httpReadyRead();

private slots:
    void updateRecentFilesMenu();
    void mdiMethod();
    void mdiMethod(bool checked);

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // `count` arguments follow the return slot in `arguments`.
    void invokeMdiMethod(void** arguments, int count);
    void applyInverted(const QColor& foreground);
    void openSite(const QString& path);

    Ui_MainWindow* m_ui = nullptr;
    InfoBox* m_infobox = nullptr;
    QMenu* m_recentFilesMenu = nullptr;
    QSignalMapper* m_recentFilesMapper = nullptr;
    QHash<QObject*, const char*> m_mdiMethods;
    QListEx<MdiAction> m_mdiActions;
    HelpAssistant m_helpAssistant;
    QNetworkAccessManager m_networkManager;
    QNetworkReply* m_reply = nullptr;
    QUndoGroup* m_undoGroup = nullptr;
    ZanLabel* m_helpLabel = nullptr;
    QPushButton* m_movieButton = nullptr;
    static QListEx<QByteArray> m_custom_tools;
};

} // namespace ZanSystem

Q_DECLARE_METATYPE(ZanSystem::MainWindow::MdiAction)
