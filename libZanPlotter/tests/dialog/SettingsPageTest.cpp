/*
 * Checks the plot settings page, which has a title and an empty tab widget but nothing to edit,
 * and the icons bundled as resources. The page's validate, apply and reload calls must leave both
 * the caller's message and the stored settings alone. The icon test loads each picture by its
 * resource path and checks its size and content.
 */
#include "DialogFixture.h"

#include "Dialog/SettingsWidgetImpl.h"
#include "Pictures.h"

#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

TEST(SettingsPage, IsTitledPlotAndHasNothingToApplyOrCheck)
{
    QSettings settings;
    // A marker value under the plot group: if applying or reloading wrote or cleared settings
    // there, the 7 would be lost.
    settings.setValue(QStringLiteral("plot/kept"), 7);
    SettingsWidgetImpl page(nullptr);
    EXPECT_EQ(page.objectName(), QStringLiteral("Plot"));
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Plot"));
    auto* tabs = page.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->count(), 0);
    QString message = QStringLiteral("untouched");
    // A null result means that no field is at fault, and the message must then stay as the caller
    // passed it.
    EXPECT_EQ(page.validateInputs(message), nullptr);
    EXPECT_EQ(message, QStringLiteral("untouched"));
    page.applyChanges();
    page.reload();
    // Read through a new QSettings object, after both calls have run. The marker is then removed
    // so that it does not stay in the settings.
    EXPECT_EQ(QSettings().value(QStringLiteral("plot/kept")).toInt(), 7);
    settings.remove(QStringLiteral("plot/kept"));
}

TEST(SettingsPage, LanguageChangeRetitlesAndKeepsTheTabsEmpty)
{
    SettingsWidgetImpl page(nullptr);
    // Without a different title first, the check would pass even if the page ignored the event.
    page.setWindowTitle(QStringLiteral("other"));
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers at once, so the title can be checked on the next line.
    QCoreApplication::sendEvent(&page, &change);
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Plot"));
    EXPECT_EQ(page.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->count(), 0);
}

TEST(Resources, EveryDeviceAndToolIconIsInTheBundle)
{
    ASSERT_TRUE(DialogTest::engine());
    const char* const devices[] = {"plotter", "printer", "plotter_network", "printer_network", "cutter-icon",
                                   "plotter-icon"};
    for (const char* name : devices) {
        for (const char* suffix : {"", "_default"}) {
            // An empty suffix gives the normal icon, as in plotter.png, and the other gives
            // plotter_default.png, so six names make twelve pictures.
            const QString path = QStringLiteral(":/images/%1%2.png").arg(QLatin1String(name), QLatin1String(suffix));
            const QImage image(path);
            EXPECT_FALSE(image.isNull()) << path.toStdString();
            EXPECT_EQ(image.size(), QSize(96, 84)) << path.toStdString();
            // An empty text stands for no fault. Comparing strings makes a failure print what is
            // wrong with the picture.
            EXPECT_EQ(ZanTest::pictureFault(path, QSize(96, 84)).toStdString(), std::string());
        }
    }
    for (const char* name : {"zoomin", "zoomout", "pageone", "pagemulti", "print"}) {
        const QString path = QStringLiteral(":/images/%1.png").arg(QLatin1String(name));
        EXPECT_EQ(QImage(path).size(), QSize(32, 32)) << name;
        EXPECT_EQ(ZanTest::pictureFault(path, QSize(32, 32)).toStdString(), std::string());
    }
    // A default icon is told apart from the normal one.
    EXPECT_NE(QImage(QStringLiteral(":/images/plotter.png")), QImage(QStringLiteral(":/images/plotter_default.png")));
}
