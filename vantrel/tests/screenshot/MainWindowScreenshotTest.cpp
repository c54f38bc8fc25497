// The main window on a real (virtual) display: the service started with the
// button, three jobs from a workstation of the test, and a picture of it.
#include "MainWindowUi.h"
#include "PlotMainWindow.h"
#include "Server/PlotServer.h"
#include "server/LoopbackClient.h"
#include "support/FakeEngineLoader.h"

#include "TestSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;

namespace {

// The text before the colon names the request. The client adds the terminator when it sends.
const QByteArray kOpen = "INIT_SESSION:<initSession><username>cutter</username><passwordHash></passwordHash>"
                         "<appName>PatternApp</appName><appVersion>1</appVersion></initSession>";

QByteArray job(int number)
{
    // The job asks for "B M", brand and model together, and not for the device's own name,
    // "Cutting Room".
    return "ADD_PLOT_JOB:<plotJob><jobHeader name=\"shirt " + QByteArray::number(number)
        + "\"><device><network><plotter name=\"B M\" brand=\"B\" model=\"M\"/></network></device>"
          "</jobHeader></plotJob>";
}

PlotDeviceInfo plotter()
{
    PlotDeviceInfo device;
    device.name = QStringLiteral("Cutting Room");
    device.type = PlotDevicePlotterType;
    device.brand = QStringLiteral("B");
    device.model = QStringLiteral("M");
    device.currentPaperIndex = 0;
    PlotPaperInfo paper;
    paper.symbol = QStringLiteral("Roll 160");
    // A width of -1 stands for a roll, which has no fixed length in that direction.
    paper.sizeX = -1;
    paper.sizeY = 160;
    device.papers << paper;
    return device;
}

// Colours of a part of the picture; one colour means nothing was drawn there.
int colours(const QImage& image, const QRect& area)
{
    QSet<QRgb> seen;
    // Parts outside the picture are left out; an area wholly outside gives no colours at all,
    // which fails the checks as a blank one does.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            seen.insert(image.pixel(x, y));
    return seen.size();
}

} // namespace

TEST(MainWindowScreenshot, ShowsTheServiceRunningWithThreeJobs)
{
    // The picture is read from the screen, so a platform without an X display skips the test.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a display (runs under xvfb-run)";
    ZanTest::FakeEngineControl* engine = ZanTest::fakeEngine();
    ASSERT_TRUE(engine);
    engine->setDevices({plotter()});
    // Held jobs stay in the table. Without this they could finish and take their rows away before
    // the picture is made.
    engine->setHoldJobs(true);
    PlotServer* server = PlotServer::instance();
    PlotServer::ConnSettings settings = server->connSettings();
    // Port 0 lets the system choose a free port; the client asks the server for the real one after
    // the start.
    settings.listeningPort = 0;
    server->saveConnSettings(settings);
    ZanCoreApplication::setMessageBoxesSuppressed(false);

    PlotMainWindow window;
    window.reInitialization();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PlotMainWindow::MainWindowUi* ui = window.ui();
    // The service is started through the button, so the settings have to be saved before this.
    QTest::mouseClick(ui->pbServerStart, Qt::LeftButton);
    ASSERT_TRUE(server->isListening());

    LoopbackClient client;
    ASSERT_TRUE(client.connectTo(server->serverPort()));
    ASSERT_TRUE(client.request(kOpen).contains("<result>OK</result>"));
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(client.request(job(i)).contains("<result>OK</result>")) << i;
    // Server, client and window share this thread, so the wait has to run the event loop for the
    // rows to arrive.
    ASSERT_TRUE(ZanTest::waitFor([&] { return ui->tblJobs->rowCount() == 3; }));
    ui->tblJobs->selectRow(1);
    // Taken after the table's next tick has sorted the new rows and the window has drawn them.
    QSignalSpy ticks(ui->tblJobs->findChild<QTimer*>(QStringLiteral("sortTimer")), &QTimer::timeout);
    ASSERT_TRUE(ZanTest::waitFor([&] { return ticks.count() > 0; }, 3000));
    // Draws at once instead of queueing a paint event that the picture could miss.
    window.repaint();

    const QPixmap shot = window.screen()->grabWindow(window.winId());
    ASSERT_FALSE(shot.isNull());
    const QImage image = shot.toImage();
    const QString folder = QStringLiteral(ZAN_BUILD_DIR "/screenshots");
    QDir().mkpath(folder);
    // Saved before the checks on its content, so that a picture that fails them can still be
    // looked at.
    EXPECT_TRUE(image.save(folder + QStringLiteral("/vantrel-main.png")));

    // The picture is in device pixels: at a ratio of 2, a window of 800 by 600 gives 1600 by 1200.
    EXPECT_EQ(image.size(), window.size() * window.devicePixelRatioF());
    EXPECT_GT(colours(image, image.rect()), 8) << "not blank";
    const QHeaderView* header = ui->tblJobs->horizontalHeader();
    EXPECT_GT(colours(image, QRect(header->mapTo(&window, QPoint(0, 0)), header->size())), 2) << "header drawn";
    for (int row = 0; row < 3; ++row) {
        // The item's rectangle is relative to the viewport, which starts below the header, so it
        // is mapped from there and not from the table.
        const QRect cell = ui->tblJobs->visualItemRect(ui->tblJobs->item(row, 2));
        const QRect area(ui->tblJobs->viewport()->mapTo(&window, cell.topLeft()), cell.size());
        EXPECT_GT(colours(image, area), 2) << "row " << row << " drawn";
    }

    // Releasing the jobs must empty the table again, which shows that the rows follow the engine.
    engine->finishHeldJobs();
    EXPECT_TRUE(ZanTest::waitFor([&] { return ui->tblJobs->rowCount() == 0; }));
    server->stopListening();
    ZanCoreApplication::setMessageBoxesSuppressed(true);
}
