/*
 * Gives framework tests a document window, a main window and a share connector that log calls and
 * answer from public fields. A test makes a main window, which registers itself with the
 * application, sets fields, runs the code under test and compares the `calls` lists. The fixture
 * puts its own connector in place for each test and gives back the former one afterwards.
 * Settings, connector instance and application object are shared by the whole program, so the
 * fixture cleans up on both sides of a test.
 */
#pragma once

#include "support/ModalAnswer.h"
#include "TestSupport.h"

#include "DocumentView.h"
#include "MainWindow.h"
#include "MdiChild.h"
#include "ZanGuiApplication.h"

#include "ConnectorImpl.h"
#include "Performance.h"
#include "ZanCoreApplication.h"

#include <QCloseEvent>
#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

namespace ZanTest {

// A document window with the state the tests set and slots to forward to.
class TestMdiChild : public ZanSystem::MdiChild
{
    Q_OBJECT
public:
    explicit TestMdiChild(ZanSystem::DocumentPtr doc, QWidget* parent = nullptr)
        : MdiChild(parent), m_doc(doc) {}

    ZanSystem::DocumentPtr document() override { return m_doc; }
    void setDocument(ZanSystem::DocumentPtr doc) override { m_doc = doc; }
    ZanSystem::DocumentView* documentView() override { return m_view; }
    // This and the next three queries each read one bit of `bits`: 20, 17, 16 and 18. With bits =
    // 0x30000, stateBit17() and toolEnabled() are true and the other two false.
    bool stateBit20() override { return bits & 0x100000; }
    bool stateBit17() override { return bits & 0x20000; }
    bool toolEnabled() const override { return bits & 0x10000; }
    bool stateBit18() override { return bits & 0x40000; }
    void reservedOperation() override {}
    QString docTitle() override { return title; }
    bool actionFlag(ushort action) const override { return allowedActions.contains(action); }

    // Varies the id and the content alone. The other texts are fixed and all different, so a
    // mixed-up order can be seen where they arrive.
    bool saveToServer(const QString& id, const QByteArray& content)
    {
        return saveServerFile(id, content, QByteArray("png"), QStringLiteral("t"), QStringLiteral("a"),
                              QStringLiteral("c"), QStringLiteral("k"), QStringLiteral("m"), QStringLiteral("g"));
    }

    quint32 bits = 0;
    QList<ushort> allowedActions;
    QString title;
    bool refuseClose = false;
    QStringList calls;
    // Null unless a test sets it; this class does not delete it.
    ZanSystem::DocumentView* m_view = nullptr;

public slots:
    void plain() { calls << QStringLiteral("plain"); }
    // The flag is logged as a number: "checked 1" or "checked 0".
    void checked(bool on) { calls << QStringLiteral("checked %1").arg(on); }
    void throwing() { throw std::runtime_error("slot failed"); }
    // An int is not caught by a handler for std::exception, unlike what throwing() throws, so the
    // two slots reach different handlers.
    void throwingOther() { throw 42; }
    void wantsInt(int) { calls << QStringLiteral("int"); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // An ignored close event keeps the window open; otherwise the base class decides.
        if (refuseClose)
            event->ignore();
        else
            MdiChild::closeEvent(event);
    }

private:
    ZanSystem::DocumentPtr m_doc;
};

// A program's main window as the suite's programs make one.
class TestMainWindow : public ZanSystem::MainWindow
{
    Q_OBJECT
public:
    // The window made last becomes the application's main window.
    TestMainWindow()
    {
        ZanSystem::ZanCoreApplication::instance()->setMainWindow(this);
    }
    ZanSystem::Console* console() const override { return nullptr; }
    ZanSystem::ToolManager* toolManager() const override { return nullptr; }
    ZanSystem::KeypadManager* keypadManager() const override { return nullptr; }
    ZanSystem::MdiChild* createMdiChild(ZanSystem::DocumentPtr doc) override
    {
        auto* child = new TestMdiChild(doc);
        createSubWindow(child);
        return child;
    }
    void reInitialization() override { calls << QStringLiteral("reInitialization"); }
    void openFile(const QString& path) override { calls << QStringLiteral("openFile ") + path; }
    bool newFile(const QString& name, const QString& work, const QString& domain, const QString& extra) override
    {
        // One arg() call with all texts fills them in a single pass, so a "%1" inside a name is
        // not taken for a place to fill.
        calls << QStringLiteral("newFile %1|%2|%3|%4").arg(name, work, domain, extra);
        return true;
    }
    bool openFile(const QString& name, const QByteArray& reply, const QString& work, const QString& domain) override
    {
        // The word "openShare" keeps a shared work apart from a local path, which the other
        // openFile() logs as "openFile".
        calls << QStringLiteral("openShare %1|%2|%3|%4").arg(name, QString::fromUtf8(reply), work, domain);
        return true;
    }
    void recoveryFile(const QString& copyPath, const QString& docPath) override
    {
        calls << QStringLiteral("recoveryFile %1|%2").arg(copyPath, docPath);
    }
    // Null when no window is active or the active one is of another class.
    TestMdiChild* child() const { return qobject_cast<TestMdiChild*>(activeMdiChild()); }
    using MainWindow::updateActionsState;

    QStringList calls;
};

// A share connector that records what it is asked and answers from fields.
class RecordingConnector : public ZanSystem::ConnectorImpl
{
public:
    // Each fetch succeeds with the present `reply`; an empty one still counts as success.
    QPair<bool, QByteArray> get(const QString& id) override
    {
        calls << QStringLiteral("get ") + id;
        return qMakePair(true, reply);
    }
    bool put(const QString& id, const QByteArray& content, const QByteArray&, const QString&, const QString&,
             const QString&, const QString&, const QString&, const QString& gallery) override
    {
        // Id, content and gallery go into the log; the six arguments between content and gallery
        // are dropped.
        calls << QStringLiteral("put %1|%2|%3").arg(id, QString::fromUtf8(content), gallery);
        return putResult;
    }
    ZanSystem::AuthInfo authInfo() const override { return auth; }

    QByteArray reply;
    bool putResult = true;
    ZanSystem::AuthInfo auth;
    QStringList calls;
};

// Clean settings, boxes on, start-up unmarked and a recording connector.
class FrameworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings().clear();
        ZanSystem::ZanCoreApplication::setMessageBoxesSuppressed(false);
        ZanSystem::Performance::instance()->clearStartUpMarkForTests();
        // Has to be read before setInstance() replaces it, since TearDown() gives it back.
        m_previousConnector = ZanSystem::ConnectorImpl::instance();
        ZanSystem::ConnectorImpl::setInstance(&connector);
        ZanSystem::ZanCoreApplication::mOpenFiles.clear();
        ZanSystem::MainWindow::setSignInHandler(nullptr);
        app()->setMainWindow(nullptr);
    }
    void TearDown() override
    {
        // `connector` is a member of the fixture and is destroyed with it, so the program must not
        // go on pointing to it.
        ZanSystem::ConnectorImpl::setInstance(m_previousConnector);
        ZanSystem::ZanCoreApplication::setMessageBoxesSuppressed(true);
        ZanSystem::MainWindow::setSignInHandler(nullptr);
        // Documents that a test left behind would otherwise stay with the application and show up
        // in the next test.
        for (const ZanSystem::DocumentPtr& doc : app()->documents())
            app()->removeDocument(doc);
        QSettings().clear();
    }
    static ZanSystem::ZanApplication* app() { return ZanSystem::ZanApplication::instance(); }

    RecordingConnector connector;
    ZanSystem::ConnectorImpl* m_previousConnector = nullptr;
};

} // namespace ZanTest
