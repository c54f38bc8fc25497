// Without a plot engine the window still sets itself up: the service has
// said what is missing, and the service can still be started and stopped.
#include "MainWindowUi.h"
#include "PlotMainWindow.h"
#include "Server/PlotServer.h"

#include "TestSupport.h"
#include "Vantrel2.h"
#include "ZanCoreApplication.h"

#include <QAction>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;

TEST(WithoutEngine, TheWindowCompletesItsSetUpAfterTheServiceSaysWhatIsMissing)
{
    QTemporaryDir emptyPlugins;
    // An empty folder keeps plugins installed on the test machine from being found, so the
    // assertion below holds everywhere.
    ZanCoreApplication::setPluginsDirectory(emptyPlugins.path());
    ASSERT_EQ(Vantrel2::instance(), nullptr);
    QStringList errors;
    // Set before the window is constructed, so errors shown by its constructor count too. The
    // lambda holds `errors` by reference and must be removed before that list goes out of scope.
    ZanCoreApplication::setDisplayObserver([&](ZanCoreApplication::DisplayKind kind, const QString& text) {
        if (kind == ZanCoreApplication::DisplayedError)
            errors << text;
        return false;
    });
    PlotMainWindow window;
    window.reInitialization();
    ZanCoreApplication::setDisplayObserver(nullptr);
    // Compares the whole list: a second error, or the same one shown twice, fails as well.
    EXPECT_EQ(errors, QStringList{QStringLiteral("Missing Plot Module")});
    PlotMainWindow::MainWindowUi* ui = window.ui();
    ASSERT_TRUE(ui->actionCheckUpdates);
    EXPECT_EQ(ui->actionCheckUpdates->text(), QStringLiteral("&Check Updates..."));
    EXPECT_TRUE(ui->pbServerStart->isEnabled());

    PlotServer::ConnSettings settings = PlotServer::instance()->connSettings();
    // Port 0 lets the system pick a free port, so a port already in use cannot make the start
    // fail.
    settings.listeningPort = 0;
    PlotServer::instance()->saveConnSettings(settings);
    ui->pbServerStart->click();
    EXPECT_TRUE(PlotServer::instance()->isListening());
    EXPECT_TRUE(window.devices().isEmpty());
    ui->pbServerStop->click();
    EXPECT_FALSE(PlotServer::instance()->isListening());
}
