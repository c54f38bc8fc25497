/*
 * Runs the main window around a single document child, which is its central widget. initWidgets()
 * builds the status bar and takes a table of actions; connectMdi() routes their signals to
 * mdiMethod(), which looks up the sender's slot name and calls that slot on the active child. The
 * same table drives updateActionsState(), which enables the actions from the child's state
 * whenever it changes, is closed or the window is shown. Window geometry and the background colour
 * are kept in QSettings, and the colour also decides whether colours and cursors are inverted.
 */
#include "MainWindow.h"

#include "MdiChild.h"
#include "DocumentView.h"
#include "InfoStatus.h"
#include "ZanLabel.h"
#include "SettingsKeys.h"
#include "ZanGuiApplication.h"
#include "ui_MainWindow.h"
#include "service/ShareOpen.h"
#include "service/ShareSignIn.h"

#include "DefaultLogger.h"
#include "InlineHelp.h"
#include "ZanColor.h"
#include "ZanCoreApplication.h"
#include "ZanCursor.h"
#include "ZanErrors.h"

#include <QAction>
#include <QCloseEvent>
#include <QStatusTipEvent>
#include <QDesktopWidget>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QUndoGroup>

#include <cstring>
#include <exception>

namespace ZanSystem {

namespace {
// Application kind that builds its main window form itself.
constexpr short kOwnFormApp = 3;
constexpr int kMovieButtonWidth = 60; // px
// The state bits sit in the upper 16 bits so that they can be compared directly with the upper
// half of MdiAction::flags; the lower half is passed to the child.
constexpr quint32 kStateTools = 0x10000;
constexpr quint32 kStateBit17 = 0x20000;
constexpr quint32 kStateBit18 = 0x40000;
constexpr quint32 kStateModified = 0x80000;
constexpr quint32 kStateBit20 = 0x100000;

QString unexpectedErrorText()
{
    return QCoreApplication::translate("ZanSystem::ZanApplication", "Unexpected Error");
}

// Shows the exception being handled through the application's error display.
void reportCurrentException()
{
    const QString text = currentExceptionText(unexpectedErrorText());
    if (ZanCoreApplication* app = ZanCoreApplication::instance())
        app->displayError(text, QString(), nullptr);
}

QPalette documentPalette(const QColor& base, const QColor& text)
{
    QPalette palette;
    // The brushes are set for all colour groups, so the document looks the same in an inactive or
    // disabled window.
    palette.setBrush(QPalette::All, QPalette::Base, base);
    palette.setBrush(QPalette::All, QPalette::Text, text);
    palette.setBrush(QPalette::All, QPalette::WindowText, text);
    return palette;
}
} // namespace

QListEx<QByteArray> MainWindow::m_custom_tools;

MainWindow::MainWindow()
    : QMainWindow(nullptr)
{
    if (ZanCoreApplication::getCurrentApp() != kOwnFormApp) {
        if (objectName().isEmpty())
            setObjectName(QStringLiteral("MainWindow"));
        m_ui = new Ui_MainWindow;
        m_ui->setupUi(this);
    }
    m_undoGroup = new QUndoGroup(this);
    readSettings();
}

MainWindow::~MainWindow()
{
    // The pointer is cleared at once, so getUndoGroup() returns null while the child widgets are
    // being destroyed.
    delete m_undoGroup;
    m_undoGroup = nullptr;
    delete centralWidget();
    if (ZanCoreApplication* app = ZanCoreApplication::instance())
        if (app->mainWindow() == this)
            app->setMainWindow(nullptr);
    // The movie button is created without a parent and not added to the status bar, so the window
    // deletes it itself.
    delete m_movieButton;
    delete m_ui;
}

InfoBox* MainWindow::infobox() const
{
    return m_infobox;
}

void MainWindow::reInitialization()
{
}

void MainWindow::openFile(const QString&)
{
}

bool MainWindow::newFile(const QString&, const QString&, const QString&, const QString&)
{
    return false;
}

bool MainWindow::openFile(const QString&, const QByteArray&, const QString&, const QString&)
{
    return false;
}

void MainWindow::initWidgets(const QListEx<MdiAction>& actions)
{
    // The status widgets are built on the first call only; a later call just replaces the action
    // table and connects its entries.
    if (!m_infobox) {
        m_helpLabel = new ZanLabel;
        auto* status = new InfoStatus;
        m_infobox = status;
        m_movieButton = new QPushButton(QStringLiteral("movie"));
        m_movieButton->setObjectName(QStringLiteral("movie"));
        m_movieButton->setMaximumWidth(kMovieButtonWidth);
        m_movieButton->hide();
        statusBar()->addPermanentWidget(m_helpLabel, 1);
        statusBar()->addPermanentWidget(status, 0);
        auto* online = new QLabel(statusBar());
        online->setPixmap(QPixmap(QStringLiteral(":/images/online.png")));
        statusBar()->addPermanentWidget(online, 0);
        connect(this, &MainWindow::networkState, online, &QLabel::setEnabled);
    }
    m_mdiActions = actions;
    // Entries without a signal or slot are not connected, but updateActionsState() still enables
    // or disables their actions.
    for (const MdiAction& entry : m_mdiActions)
        if (entry.action && entry.signal && *entry.signal && entry.slot && *entry.slot)
            connectMdi(entry.action, entry.signal, entry.slot);
    applyInverted(ZanColor::chooseForegroundColor(sceneBgColor()));
}

MdiChild* MainWindow::activeMdiChild() const
{
    // Null when the central widget is a plain QWidget, as it is after onFileClose().
    return qobject_cast<MdiChild*>(centralWidget());
}

MdiChild* MainWindow::getMdiChild(DocumentPtr doc) const
{
    MdiChild* child = activeMdiChild();
    return child && child->document() == doc ? child : nullptr;
}

QList<MdiChild*> MainWindow::mdiChildren() const
{
    QList<MdiChild*> children;
    if (MdiChild* child = activeMdiChild())
        children.append(child);
    return children;
}

void MainWindow::createSubWindow(QWidget* widget)
{
    // Taking the old widget out first keeps setCentralWidget() from disposing of it, so it can be
    // deleted here at once, unless the same widget was passed again.
    QWidget* previous = takeCentralWidget();
    setCentralWidget(widget);
    if (previous && previous != widget)
        delete previous;
}

void MainWindow::createSubWindow(MdiChild* child)
{
    // The cast picks the QWidget overload; without it this method would call itself endlessly.
    createSubWindow(static_cast<QWidget*>(child));
    if (!child)
        return;
    connect(child, &MdiChild::docTitleChanged, this, &QWidget::setWindowTitle);
    connect(child, &MdiChild::stateChanged, this, &MainWindow::onMdiStateChanged);
    const QColor bg = sceneBgColor();
    child->setPalette(documentPalette(bg, ZanColor::chooseForegroundColor(bg)));
}

// The signal's text decides the overload: "2triggered(bool)" has something between the parentheses
// and goes to mdiMethod(bool), "2triggered()" to mdiMethod(). The unique connection keeps a
// repeated call from firing the slot twice.
void MainWindow::connectMdi(QObject* sender, const char* signal, const char* slot)
{
    m_mdiMethods.insert(sender, slot);
    const char* open = std::strchr(signal, '(');
    const char* close = std::strchr(signal, ')');
    if (open && close && open + 1 != close)
        connect(sender, signal, this, SLOT(mdiMethod(bool)), Qt::UniqueConnection);
    else
        connect(sender, signal, this, SLOT(mdiMethod()), Qt::UniqueConnection);
}

void MainWindow::mdiMethod()
{
    // Qt's metacall convention keeps entry 0 for the return value, and null means that it is not
    // wanted; parameters start at entry 1.
    void* arguments[] = {nullptr};
    invokeMdiMethod(arguments, 0);
}

void MainWindow::mdiMethod(bool checked)
{
    void* arguments[] = {nullptr, &checked};
    invokeMdiMethod(arguments, 1);
}

// Finds the slot through sender(), so it works only while a signal is being delivered. Without a
// recorded slot or an active child it does nothing.
void MainWindow::invokeMdiMethod(void** arguments, int count)
{
    const auto it = m_mdiMethods.constFind(sender());
    if (it == m_mdiMethods.constEnd() || !it.value() || !*it.value())
        return;
    // The SLOT macro puts a digit before the signature. That character is skipped and the spaces
    // are removed, so "1zoom( bool )" becomes "zoom(bool)", the form indexOfSlot() looks for.
    const QString stored = QString::fromUtf8(it.value() + 1);
    QString name = stored;
    name.remove(QLatin1Char(' '));
    MdiChild* child = activeMdiChild();
    if (!child)
        return;
    const QMetaObject* meta = child->metaObject();
    const int index = meta->indexOfSlot(name.toUtf8().constData());
    // A slot that wants more than the signal gives (or another type) would
    // read past the arguments: it counts as missing.
    bool callable = index >= 0;
    if (callable) {
        const QMetaMethod method = meta->method(index);
        callable = method.parameterCount() == 0
            || (method.parameterCount() == 1 && count == 1 && method.parameterType(0) == QMetaType::Bool);
    }
    if (!callable) {
        writeLogLine(LogError, QCoreApplication::translate("Zansystem::MainWindow", "No such slot MdiChild::")
                                   + QLatin1Char(' ') + stored);
        return;
    }
    // Exceptions are stopped here and shown to the user, because they must not pass through Qt's
    // signal delivery.
    try {
        child->qt_metacall(QMetaObject::InvokeMetaMethod, index, arguments);
    } catch (...) {
        reportCurrentException();
    }
}

// Builds the state mask of the child, applies it to the action table and returns it. With no child
// the mask is 0 and every action in the table is disabled.
quint32 MainWindow::updateActionsState(MdiChild* activated)
{
    quint32 state = 0;
    if (activated) {
        const bool tools = activated->toolEnabled();
        // The other bits are set just when tools are enabled, so an action that needs
        // kStateModified implicitly needs kStateTools too.
        if (tools) {
            state |= kStateTools;
            if (activated->stateBit17())
                state |= kStateBit17;
            if (activated->documentModified())
                state |= kStateModified;
            if (activated->stateBit20())
                state |= kStateBit20;
            if (activated->stateBit18())
                state |= kStateBit18;
        }
    }
    for (const MdiAction& entry : m_mdiActions) {
        if (!entry.action)
            continue;
        // All upper bits of the flags must be present in the state, and then a non-zero lower half
        // is put to the child. Flags 0x90000 need tools and a modified document; 0x10005 needs
        // tools and actionFlag(5); 0 keeps the action disabled.
        const quint32 high = entry.flags & 0xFFFF0000u;
        const ushort low = ushort(entry.flags & 0xFFFFu);
        bool enabled;
        if (entry.flags == 0)
            enabled = false;
        else if (high && (state & high) != high)
            enabled = false;
        else if (low == 0)
            enabled = true;
        else
            enabled = activated && activated->actionFlag(low);
        entry.action->setEnabled(enabled);
    }
    return state;
}

void MainWindow::updateActionsState()
{
    updateActionsState(activeMdiChild());
}

void MainWindow::onMdiStateChanged(DocumentStateChange change)
{
    // Changes of the view alone do not affect the actions. Signals from a child that is no longer
    // the active one are ignored, and so is a direct call, which has no sender.
    if (change != DocumentViewChanged && sender() && sender() == activeMdiChild())
        updateActionsState();
}

void MainWindow::refreshAll()
{
    if (MdiChild* child = activeMdiChild())
        if (DocumentView* view = child->documentView())
            view->refreshAll();
}

void MainWindow::resetWidgetsState()
{
}

void MainWindow::onlineStatusChanged(bool online)
{
    emit networkState(online);
}

// A standard exception is passed on with its details; anything else is shown with a null pointer.
void MainWindow::onOpenShare()
{
    try {
        ShareOpen::run(this);
    } catch (const std::exception& e) {
        ShareSignIn::showException(&e);
    } catch (...) {
        ShareSignIn::showException(nullptr);
    }
}

void MainWindow::voiceCommand(const QStringList&)
{
}

void MainWindow::recoveryFile(const QString&, const QString&)
{
}

bool MainWindow::onFileClose()
{
    try {
        MdiChild* child = activeMdiChild();
        // The child may refuse to close; then nothing is changed and false is returned.
        if (!child || !child->close())
            return false;
        // The plain widget makes activeMdiChild() return null from here on. Qt schedules the old
        // central widget for later deletion, so the child can still be asked for its document on
        // the next line.
        setCentralWidget(new QWidget);
        ZanApplication::instance()->removeDocument(child->document());
        updateActionsState(nullptr);
        setWindowTitle(QCoreApplication::applicationName());
        return true;
    } catch (...) {
        reportCurrentException();
    }
    return false;
}

void MainWindow::readSettings()
{
    // The position is read from the settings once per process and reused for later windows, while
    // size and window state are read for each window.
    static bool s_positionRead = false;
    static QPoint s_position;
    static QSize s_desktopSize;
    QPoint defaultPos(200, 200);
    QSize defaultSize = s_desktopSize.isValid() ? s_desktopSize : QSize(400, 400);
    // With a single screen the defaults are the top left corner and the whole desktop; with more,
    // (200, 200) and 400 x 400, unless an earlier window has already recorded the desktop size.
    if (QGuiApplication::screens().size() < 2) {
        defaultPos = QPoint(0, 0);
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen)
            s_desktopSize = screen->virtualGeometry().size();
        defaultSize = s_desktopSize.isValid() ? s_desktopSize : defaultSize;
    }
    QSettings settings;
    if (!s_positionRead) {
        s_position = settings.value(QLatin1String(_MAIN_WINDOW_POS), defaultPos).toPoint();
        s_positionRead = true;
    }
    const QSize size = settings.value(QLatin1String(_MAIN_WINDOW_SIZE), defaultSize).toSize();
    int state = settings.value(QLatin1String(_MAIN_WINDOW_WINDOW_STATE), int(Qt::WindowActive)).toInt();
    // A window saved as minimized opens in its normal state; other flags stored with it, such as
    // maximized, are dropped as well.
    if (state & Qt::WindowMinimized)
        state = Qt::WindowNoState;
    move(s_position);
    resize(size);
    setWindowState(Qt::WindowStates(state));
}

void MainWindow::writeSettings()
{
    QSettings settings;
    settings.setValue(QLatin1String(_MAIN_WINDOW_POS), pos());
    settings.setValue(QLatin1String(_MAIN_WINDOW_SIZE), size());
    settings.setValue(QLatin1String(_MAIN_WINDOW_WINDOW_STATE), int(windowState()));
}

bool MainWindow::event(QEvent* e)
{
    if (e->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(e)->tip();
        // The tip is copied to the inline help if there is one, and the base class still handles
        // the event, so the status bar shows it too.
        if (!tip.isEmpty())
            if (InlineHelp* help = GetInlineHelp(3)) {
                *help << tip;
                help->flush();
            }
    }
    return QMainWindow::event(e);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    bool closed = true;
    if (MdiChild* child = activeMdiChild())
        closed = child->close();
    // The settings are written even when the child refuses to close and the window stays open.
    writeSettings();
    if (closed)
        event->accept();
    else
        event->ignore();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    updateActionsState();
}

QUndoGroup* MainWindow::getUndoGroup() const
{
    return m_undoGroup;
}

// The window takes ownership: it deletes the group it had and later deletes the new one in its
// destructor. Passing the current group again changes nothing.
void MainWindow::setUndoGroup(QUndoGroup* group)
{
    if (group != m_undoGroup)
        delete m_undoGroup;
    m_undoGroup = group;
}

// A stored colour, held as a QColor or as a name, counts only if it is one of the three listed;
// otherwise the application palette's base colour is used.
QColor MainWindow::sceneBgColor() const
{
    const QVariant stored = QSettings().value(QLatin1String(_VIEW_BACKGROUND_COLOR));
    const QColor colour = stored.type() == QVariant::Color ? stored.value<QColor>() : QColor(stored.toString());
    if (colour.isValid()) {
        for (const char* allowed : {"#FFFFFF", "#000000", "#3C3C3C"})
            if (colour == QColor(QLatin1String(allowed)))
                return colour;
    }
    return QApplication::palette().color(QPalette::Base);
}

// An invalid colour resets the choice: the setting is removed, inversion is turned off and the
// child gets a default palette.
void MainWindow::setSceneBgColor(const QColor& colour)
{
    QSettings settings;
    QPalette palette;
    if (colour.isValid()) {
        settings.setValue(QLatin1String(_VIEW_BACKGROUND_COLOR), colour.name());
        const QColor fg = ZanColor::chooseForegroundColor(colour);
        palette = documentPalette(colour, fg);
        applyInverted(fg);
    } else {
        settings.remove(QLatin1String(_VIEW_BACKGROUND_COLOR));
        ZanCursor::setInverted(false);
        ZanColor::setInverted(false);
    }
    for (MdiChild* child : mdiChildren())
        child->setPalette(palette);
}

void MainWindow::applyInverted(const QColor& foreground)
{
    // A white foreground means that the background is dark, which is when colours and cursors are
    // inverted.
    const bool white = foreground == QColor(Qt::white);
    ZanColor::setInverted(white);
    ZanCursor::setInverted(white);
}

} // namespace ZanSystem
