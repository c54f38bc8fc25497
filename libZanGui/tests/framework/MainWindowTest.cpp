/*
 * Tests the main window and its document windows: saved geometry, action states, forwarding of
 * actions to slots, closing, colours, titles and saving to the server. A typical test creates a
 * TestMainWindow, calls initWidgets() with a table of actions and opens a TestMdiChild whose
 * public fields steer its answers. Actions are enabled from the state bits the child reports, and
 * triggering one calls the slot named in the table on the active child. The layout test stands
 * apart and checks the vtable order of MdiChild.
 */
#include "support/FrameworkFixture.h"
#include "LogCapture.h"
#include "Pictures.h"
#include "support/TestScene.h"

#include "PanelDockWidget.h"
#include "ZanLabel.h"

#include "ZanColor.h"
#include "ZanErrors.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>

#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>

#include <boost/make_shared.hpp>

#include <cstddef>
#include <cstring>

using namespace ZanSystem;
using ZanTest::TestMainWindow;
using ZanTest::TestMdiChild;

namespace {

class MainWindowTest : public ZanTest::FrameworkTest
{
protected:
    // Gives the window a child with a fresh document and the given state bits. The default 0x10000
    // is the bit that turns the tools on, without which the other bits have no effect.
    TestMdiChild* openChild(TestMainWindow& window, quint32 bits = 0x10000)
    {
        auto* child = new TestMdiChild(boost::make_shared<Document>());
        child->bits = bits;
        window.createSubWindow(child);
        return child;
    }
};

// The vtable slot a pointer to a virtual member names, read from its
// Itanium C++ ABI form (one plus the slot's byte offset); -1 when not virtual.
template <typename F>
std::ptrdiff_t vtableSlot(F member)
{
    // An Itanium member pointer consists of two words, the function part and the adjustment of
    // `this`. Another layout stops the build here rather than giving wrong slots.
    static_assert(sizeof(F) == 2 * sizeof(std::ptrdiff_t), "Itanium member pointer");
    std::ptrdiff_t words[2];
    // Copies the bytes, as a member pointer cannot be cast to integers.
    std::memcpy(words, &member, sizeof member);
    // An odd first word marks a virtual member. With 8-byte pointers a word of 17 means byte
    // offset 16, hence slot 2.
    return (words[0] & 1) ? (words[0] - 1) / std::ptrdiff_t(sizeof(void*)) : -1;
}

// Reaches the protected operations and marks the first slot after QWidget's.
struct SlotProbe : public MdiChild
{
    // A protected member can be named only through the derived class, so the pointer is formed in
    // here and handed out.
    static auto saveServerFileMember() { return &SlotProbe::saveServerFile; }
};
struct AfterWidget : public QWidget
{
    // The first virtual that a direct subclass of QWidget adds gets the slot right after QWidget's
    // own, which is where MdiChild's operations must start.
    virtual void first() {}
};

} // namespace

// Programs' document windows built elsewhere call through the documented
// slot order, so each operation must sit in its place.
TEST(MdiChildLayout, VirtualOperationsFollowTheDocumentedOrder)
{
    // The sequence is the contract. Inserting, removing or moving a virtual in MdiChild shifts the
    // later slots and breaks callers that were built against the old order.
    const std::ptrdiff_t order[] = {
        vtableSlot(&MdiChild::document), vtableSlot(&MdiChild::setDocument), vtableSlot(&MdiChild::documentId),
        vtableSlot(&MdiChild::documentView), vtableSlot(&MdiChild::getViewVisibleRect),
        vtableSlot(&MdiChild::stateBit20), vtableSlot(&MdiChild::stateBit17), vtableSlot(&MdiChild::toolEnabled),
        vtableSlot(&MdiChild::stateBit18), vtableSlot(&MdiChild::reservedOperation), vtableSlot(&MdiChild::docTitle),
        vtableSlot(&MdiChild::documentModified), vtableSlot(&MdiChild::forceClose), vtableSlot(&MdiChild::actionFlag),
        vtableSlot(&MdiChild::removeAutoSaveCopies), vtableSlot(SlotProbe::saveServerFileMember()),
        vtableSlot(&MdiChild::updateDocTitle),
    };
    // Measured rather than written as a number, because the count of QWidget's virtuals belongs to
    // Qt. If it were 58, document() would have to be slot 58 and updateDocTitle(), 16 places
    // later, slot 74.
    const std::ptrdiff_t first = vtableSlot(&AfterWidget::first);
    ASSERT_GT(first, 0);
    for (std::size_t i = 0; i < sizeof order / sizeof *order; ++i)
        EXPECT_EQ(order[i], first + std::ptrdiff_t(i)) << "operation " << i << " of the table";
}

// Only a plain maximized state is restored. A stored state with the minimized bit gives a normal
// window, even when the maximized bit is set too.
TEST_F(MainWindowTest, WindowStateFromSettings)
{
    struct Case { QVariant stored; int expected; };
    const Case cases[] = {
        {QVariant(), int(Qt::WindowActive)},
        {int(Qt::WindowMinimized), 0},
        {int(Qt::WindowMinimized | Qt::WindowMaximized), 0},
        {int(Qt::WindowMaximized), int(Qt::WindowMaximized)},
    };
    for (const Case& c : cases) {
        QSettings().clear();
        // An invalid QVariant stands for "nothing stored", so the key is left out altogether.
        if (c.stored.isValid())
            QSettings().setValue(QStringLiteral("main_window/window_state"), c.stored);
        TestMainWindow window;
        EXPECT_EQ(int(window.windowState()), c.expected) << c.stored.toInt();
    }
    // The position is read once per process; the size every time.
    QSettings().setValue(QStringLiteral("main_window/pos"), QPoint(321, 123));
    QSettings().setValue(QStringLiteral("main_window/size"), QSize(500, 400));
    TestMainWindow window;
    // The windows made in the loop have already used up the single read of the position, so the
    // value stored just now is not applied.
    EXPECT_NE(window.pos(), QPoint(321, 123));
    EXPECT_EQ(window.size(), QSize(500, 400));
    window.writeSettings();
    EXPECT_EQ(QSettings().value(QStringLiteral("main_window/size")).toSize(), QSize(500, 400));
}

TEST_F(MainWindowTest, ActionsFollowTheDocumentState)
{
    TestMainWindow window;
    QAction never(nullptr), tools(nullptr), numbered(nullptr), plain(nullptr);
    // The last number is the action's condition. The upper half holds state bits and the lower
    // half an action number: 0x00010005 needs the tools bit and the child's consent to action 5. A
    // condition of 0 leaves the action disabled.
    window.initWidgets({{&never, nullptr, nullptr, 0},
                        {&tools, nullptr, nullptr, 0x10000},
                        {&numbered, nullptr, nullptr, 0x00010005},
                        {&plain, nullptr, nullptr, 0x0000FFFF & 0}});
    struct Case { bool child; quint32 bits; QList<ushort> allowed; bool tools; bool numbered; quint32 state; };
    // In the second row action 5 is allowed but the tools are off, and in the third it is the
    // other way round; `numbered` stays disabled in both. The fifth row's bits add up to 0x170000.
    const Case cases[] = {
        {false, 0, {}, false, false, 0},
        {true, 0, {5}, false, false, 0},
        {true, 0x10000, {}, true, false, 0x10000},
        {true, 0x10000, {5}, true, true, 0x10000},
        {true, 0x10000 | 0x20000 | 0x40000 | 0x100000, {5}, true, true, 0x170000},
        {true, 0x20000, {5}, false, false, 0}, // no tools: no other bit
    };
    for (const Case& c : cases) {
        TestMdiChild* child = nullptr;
        if (c.child) {
            child = openChild(window, c.bits);
            child->allowedActions = c.allowed;
        } else {
            // A plain widget is no document window, so the state is worked out for a null child.
            window.createSubWindow(new QWidget);
        }
        EXPECT_EQ(window.updateActionsState(child), c.state);
        EXPECT_FALSE(never.isEnabled());
        EXPECT_FALSE(plain.isEnabled());
        EXPECT_EQ(tools.isEnabled(), c.tools) << c.bits;
        EXPECT_EQ(numbered.isEnabled(), c.numbered) << c.bits;
    }
    // Modified while tools are on sets 0x80000.
    TestMdiChild* child = openChild(window);
    child->setDocumentModified(true);
    // 0x10000 for the tools plus 0x80000 for the modified document.
    EXPECT_EQ(window.updateActionsState(child), 0x90000u);
}

// The main window looks up the slot on the active document window by name when the action fires,
// so an unknown name shows up only then, as a log line.
TEST_F(MainWindowTest, ActionsAreForwardedToTheDocumentWindowBySlotName)
{
    TestMainWindow window;
    QAction toggle(nullptr), trigger(nullptr), spaced(nullptr), missing(nullptr), thrower(nullptr), other(nullptr),
        wrongType(nullptr);
    toggle.setCheckable(true);
    // SLOT() puts a "1" before the signature. The third entry writes that form by hand with a
    // space inside the name, and it still reaches plain().
    window.initWidgets({{&toggle, SIGNAL(toggled(bool)), SLOT(checked(bool)), 0x10000},
                        {&trigger, SIGNAL(triggered()), SLOT(plain()), 0x10000},
                        {&spaced, SIGNAL(triggered()), "1pla in()", 0x10000},
                        {&missing, SIGNAL(triggered()), SLOT(nowhere()), 0x10000},
                        {&thrower, SIGNAL(triggered()), SLOT(throwing()), 0x10000},
                        {&other, SIGNAL(triggered()), SLOT(throwingOther()), 0x10000},
                        {&wrongType, SIGNAL(toggled(bool)), SLOT(wantsInt(int)), 0x10000}});
    trigger.trigger(); // no document window: nothing happens
    TestMdiChild* child = openChild(window);
    toggle.setChecked(true);
    trigger.trigger();
    spaced.trigger();
    EXPECT_EQ(child->calls, (QStringList{QStringLiteral("checked 1"), QStringLiteral("plain"),
                                         QStringLiteral("plain")}));

    ZanTest::LogCapture log;
    missing.trigger();
    // Made checkable only now, so that setChecked() emits toggled(bool). The slot takes an int,
    // which does not match, so it is reported like a missing one.
    wrongType.setCheckable(true);
    wrongType.setChecked(true);
    EXPECT_EQ(log.lines(LogError), (QStringList{QStringLiteral("No such slot MdiChild:: nowhere()"),
                                                 QStringLiteral("No such slot MdiChild:: wantsInt(int)")}));
    EXPECT_EQ(child->calls.size(), 3);

    // Sends the error messages to the log; otherwise each would open a modal box and block the
    // test.
    ZanCoreApplication::setMessageBoxesSuppressed(true);
    thrower.trigger();
    // This slot's exception is reported with a general text, whereas the one before it keeps its
    // own message.
    other.trigger();
    EXPECT_TRUE(log.contains(QStringLiteral("Error: slot failed")));
    EXPECT_TRUE(log.contains(QStringLiteral("Error: Unexpected Error")));
}

// onFileClose() returns true only when a document window was really closed: false with none open
// and false when the child refuses.
TEST_F(MainWindowTest, ClosingKeepsARefusingDocumentOpen)
{
    TestMainWindow window;
    EXPECT_FALSE(window.onFileClose());
    const DocumentPtr doc = boost::make_shared<Document>();
    app()->addDocument(doc);
    TestMdiChild* child = window.child();
    ASSERT_TRUE(child);
    child->refuseClose = true;
    EXPECT_FALSE(window.onFileClose());
    EXPECT_EQ(window.activeMdiChild(), child);
    EXPECT_FALSE(window.close());
    // The settings are written even though the close was refused.
    EXPECT_TRUE(QSettings().contains(QStringLiteral("main_window/size")));

    child->refuseClose = false;
    QSignalSpy removed(app(), &ZanApplication::documentRemoved);
    EXPECT_TRUE(window.onFileClose());
    EXPECT_EQ(window.activeMdiChild(), nullptr);
    // Closing the window also takes the document off the application's list and announces it.
    EXPECT_EQ(removed.count(), 1);
    EXPECT_TRUE(app()->documents().isEmpty());
    EXPECT_EQ(window.windowTitle(), QCoreApplication::applicationName());
    EXPECT_TRUE(window.close());
}

// Only white, #3C3C3C and black are honoured, as text in either case or as a QColor. Other stored
// values fall back to the palette's base colour.
TEST_F(MainWindowTest, OnlyThreeBackgroundColoursAreTaken)
{
    TestMainWindow window;
    const QColor base = QApplication::palette().color(QPalette::Base);
    struct Case { QVariant stored; QColor expected; };
    const Case cases[] = {
        {QStringLiteral("#FFFFFF"), QColor(Qt::white)},
        {QStringLiteral("#3c3c3c"), QColor(0x3C, 0x3C, 0x3C)},
        {QColor(Qt::black), QColor(Qt::black)},
        {QStringLiteral("#FF0000"), base},
        {QStringLiteral("no colour"), base},
    };
    for (const Case& c : cases) {
        QSettings().setValue(QStringLiteral("view/background_color"), c.stored);
        EXPECT_EQ(window.sceneBgColor(), c.expected) << c.stored.toString().toStdString();
    }
    TestMdiChild* child = openChild(window);
    window.setSceneBgColor(QColor(Qt::black));
    EXPECT_EQ(QSettings().value(QStringLiteral("view/background_color")).toString(), QStringLiteral("#000000"));
    // The new colour reaches the child that is already open, and its text turns white to stay
    // readable on black.
    EXPECT_EQ(child->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(child->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_TRUE(ZanColor::isInverted());
    // An invalid colour means "back to the default": the key is removed and the inversion ends.
    window.setSceneBgColor(QColor());
    EXPECT_FALSE(QSettings().contains(QStringLiteral("view/background_color")));
    EXPECT_FALSE(ZanColor::isInverted());
}

TEST_F(MainWindowTest, StatusBarAndRefresh)
{
    TestMainWindow window;
    window.initWidgets({});
    // The second call must not add the status bar widgets again; the count of one icon below
    // depends on it.
    window.initWidgets({});
    ASSERT_TRUE(window.movieButton());
    EXPECT_EQ(window.movieButton()->objectName(), QStringLiteral("movie"));
    EXPECT_FALSE(window.movieButton()->isVisible());
    EXPECT_EQ(window.movieButton()->maximumWidth(), 60);
    ASSERT_TRUE(window.helpLabel());
    EXPECT_TRUE(window.infobox());
    // The online icon, made once, follows the network state.
    QList<QLabel*> icons;
    // The help label is a QLabel as well, so it is sorted out to leave only the icon.
    for (QLabel* label : window.statusBar()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (label != static_cast<QLabel*>(window.helpLabel()))
            icons << label;
    ASSERT_EQ(icons.size(), 1);
    EXPECT_GT(ZanTest::visiblePixels(icons.first()->pixmap(Qt::ReturnByValue).toImage()), 0);
    window.onlineStatusChanged(false);
    EXPECT_FALSE(icons.first()->isEnabled());
    window.onlineStatusChanged(true);
    EXPECT_TRUE(icons.first()->isEnabled());

    // Counts the refreshes that reach a view. Of the three calls below only the last has a window
    // with a view, so the count ends at 1.
    struct CountingView : DocumentView
    {
        void refreshAll() override { ++count; }
        int count = 0;
    };
    ZanTest::registerTestScene();
    CountingView view;
    window.refreshAll(); // no document window
    TestMdiChild* child = openChild(window);
    window.refreshAll(); // a window without a view
    child->m_view = &view;
    window.refreshAll();
    EXPECT_EQ(view.count, 1);
}

// stateChanged is emitted on each setDocumentModified() call, also when the value stays the same,
// which makes 4. docTitleChanged needs a non-empty title and a changed result, so the repeated
// call with "shirt*" adds nothing.
TEST_F(MainWindowTest, DocumentTitles)
{
    TestMainWindow window;
    TestMdiChild* child = openChild(window);
    QSignalSpy titles(child, &MdiChild::docTitleChanged);
    QSignalSpy states(child, &MdiChild::stateChanged);
    child->setDocumentModified(true); // no title: nothing
    EXPECT_EQ(titles.count(), 0);
    child->setDocumentModified(false);
    child->title = QStringLiteral("shirt");
    const QString name = QCoreApplication::applicationName();
    child->setDocumentModified(true);
    child->setDocumentModified(true);
    EXPECT_EQ(states.count(), 4);
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles.at(0).at(0).toString(), QStringLiteral("%1 - [shirt*]").arg(name));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("%1 - [shirt*]").arg(name));
}

TEST_F(MainWindowTest, SaveServerFileKeepsALocalCopyAndUploads)
{
    QTemporaryDir root;
    TestMainWindow window;
    TestMdiChild* child = openChild(window);
    child->setDocumentModified(true);
    app()->setAutoSave(root.path());
    // The length of 9 covers "body", the null byte and "tail". The local copy ends at the null
    // byte, so "body" is found in it and "tail" is not.
    EXPECT_TRUE(child->saveToServer(QStringLiteral("w1"), QByteArray("body\0tail", 9)));
    // A successful upload clears the modified mark; the failed one further down must leave it set
    // so the changes still count as unsaved.
    EXPECT_FALSE(child->documentModified());
    QFile copy(ZanCoreApplication::localFilePath(root.path()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray local = copy.readAll();
    EXPECT_TRUE(local.contains("body")) << local.constData();
    EXPECT_FALSE(local.contains("tail"));
    EXPECT_TRUE(local.contains("gallery"));

    app()->setAutoSave(QString());
    connector.putResult = false;
    child->setDocumentModified(true);
    EXPECT_FALSE(child->saveToServer(QStringLiteral("w2"), QByteArray("x")));
    EXPECT_TRUE(child->documentModified());
    EXPECT_EQ(connector.calls.last(), QStringLiteral("put w2|x|g"));

    // Without a connector, saving throws instead of returning false.
    ConnectorImpl::setInstance(nullptr);
    EXPECT_THROW(child->saveToServer(QStringLiteral("w3"), QByteArray("x")), AssertionError);
}

// setWidget() takes any widget; the type is checked when widget() is called, and a mismatch
// throws.
TEST_F(MainWindowTest, PanelDockKnowsItsWidgetType)
{
    PanelDockWidget<QLabel> dock(QStringLiteral("panel"));
    dock.setWidget(new QLabel);
    EXPECT_TRUE(dock.widget());
    PanelDockWidget<QPushButton> wrong(QStringLiteral("panel"));
    wrong.setWidget(new QLabel);
    try {
        wrong.widget();
        FAIL();
    } catch (const FatalError& e) {
        EXPECT_EQ(errorText(e), QStringLiteral("Unexpected Widget Type"));
        const int* line = boost::get_error_info<boost::throw_line>(e);
        const char* const* file = boost::get_error_info<boost::throw_file>(e);
        // get_error_info() returns null when the exception lacks that detail, so both pointers are
        // checked before they are read.
        ASSERT_TRUE(line && file);
        // The line and file are fixed values carried by the exception, not the place of the throw
        // in the current source, so moving code must not change them.
        EXPECT_EQ(*line, 46);
        EXPECT_STREQ(*file, "src/MainWindow");
    }
}

TEST_F(MainWindowTest, StateChangesOfTheActiveDocumentRefreshTheActions)
{
    TestMainWindow window;
    QAction tools(nullptr);
    window.initWidgets({{&tools, nullptr, nullptr, 0x10000}});
    TestMdiChild* child = openChild(window, 0);
    // Brings the action in line with bits 0 first, so that a later change can come only from a
    // signal.
    window.updateActionsState();
    EXPECT_FALSE(tools.isEnabled());
    child->bits = 0x10000;
    emit child->stateChanged(DocumentStateChange(1)); // ignored
    EXPECT_FALSE(tools.isEnabled());
    // This child is never given to the window, so it is not the active one and has to be connected
    // by hand. The signature spells out the namespace because string-based connections compare the
    // text.
    TestMdiChild other(boost::make_shared<Document>());
    other.bits = 0x10000;
    ASSERT_TRUE(QObject::connect(&other, SIGNAL(stateChanged(ZanSystem::DocumentStateChange)), &window,
                                 SLOT(onMdiStateChanged(ZanSystem::DocumentStateChange))));
    emit other.stateChanged(DocumentStateChange(3)); // not the active window
    EXPECT_FALSE(tools.isEnabled());
    // Change 0 from the active child makes the window read the bits again, and only now does
    // 0x10000 enable the action.
    emit child->stateChanged(DocumentStateChange(0));
    EXPECT_TRUE(tools.isEnabled());
}
