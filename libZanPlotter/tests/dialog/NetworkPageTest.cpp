/*
 * Drives the wizard's network page against a small service running in the test process and follows
 * one found device into the user's list. The single test first searches a port where nobody
 * listens, then the service, then finishes with a device selected. search() fills the connection
 * fields, clicks the button and waits; the answer comes through PlotDeviceNetworkMgr, one instance
 * shared by the dialog, the helpers and the device list widget. The manager must therefore be idle
 * before a search begins, and the device that the test adds is removed at its end.
 */
#include "DialogFixture.h"

#include "Device/Network/PlotDeviceNetworkMgr.h"
#include "Dialog/PlotDeviceWidgetImpl.h"
#include "Dialog/PlotterConfigurationDialog.h"
#include "support/PlotServiceTestServer.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace DialogTest;
using ZanTest::PlotServiceTestServer;

namespace {

// The printer stands before both cutters here, so a list that shows the plotters first must have
// been reordered by the page and cannot just echo the reply.
const char* const kThreeDevices =
    "QUERY_DEVICE_RET:<queryDeviceListRet><result>OK</result><deviceList>"
    "<device name=\"Office Printer\" type=\"printer\" brand=\"B\" model=\"M\" scalex=\"1\" scaley=\"1\">"
    "<frameSize>unlimited</frameSize><paper symbol=\"A4\" isDefault=\"true\"><size>29.7 21</size>"
    "<margins>1 1 1 1</margins></paper></device>"
    "<device name=\"Cutter A\" type=\"plotter\" brand=\"B\" model=\"M\" scalex=\"1\" scaley=\"1\">"
    "<frameSize>unlimited</frameSize><paper symbol=\"Roll 160\" isDefault=\"true\"><size>-1 160</size>"
    "<margins>1 1 1 1</margins></paper></device>"
    "<device name=\"Cutter B\" type=\"plotter\" brand=\"B\" model=\"M\" scalex=\"1\" scaley=\"1\">"
    "<frameSize>unlimited</frameSize><paper symbol=\"Roll 160\" isDefault=\"true\"><size>-1 160</size>"
    "<margins>1 1 1 1</margins></paper></device>"
    "</deviceList></queryDeviceListRet>";

// Returns false if the manager is still running after 15 seconds, so callers assert on the result.
bool idle()
{
    PlotDeviceNetworkMgr* m = PlotDeviceNetworkMgr::instance();
    return ZanTest::waitFor([m] { return !m->isRunning(); }, 15000);
}

// Searches the service at `port` from the wizard's network page and waits
// for the answer to reach the page.
void search(PlotterConfigurationDialog& dialog, quint16 port)
{
    // A fatal assertion returns from this helper only, and the caller goes on after it. Gtest
    // allows such assertions just in functions that return void.
    ASSERT_TRUE(idle());
    QCoreApplication::processEvents();
    dialog.findChild<QLineEdit*>(QStringLiteral("editIPAddress"))->setText(QStringLiteral("127.0.0.1"));
    dialog.findChild<QLineEdit*>(QStringLiteral("editPort"))->setText(QString::number(port));
    dialog.findChild<QLineEdit*>(QStringLiteral("editAccount"))->setText(QStringLiteral("cutter2"));
    dialog.findChild<QLineEdit*>(QStringLiteral("editPassword"))->setText(QStringLiteral("s3cret-pw"));
    bool answered = false;
    // The connection ends when `receiver` is destroyed on return, so no later answer can write to
    // `answered` once that variable is gone.
    QObject receiver;
    // Queued delivery runs the lambda in the thread `receiver` lives in, which is the test's own.
    // The flag is thus written and read by one thread, whichever thread emits the signal.
    QObject::connect(PlotDeviceNetworkMgr::instance(), &PlotDeviceNetworkMgr::deviceInfosQueried, &receiver,
                     [&answered](QString) { answered = true; }, Qt::QueuedConnection);
    dialog.findChild<QPushButton*>(QStringLiteral("buttonSearch"))->click();
    ASSERT_TRUE(ZanTest::waitFor([&] { return answered; }, 15000));
    ASSERT_TRUE(idle());
    // Handles what is still posted to this thread, so that the caller looks at a list that is up
    // to date.
    QCoreApplication::processEvents();
}

QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

quint16 closedPort()
{
    // Listening without a port number makes the system pick a free one. The number is read while
    // the probe still listens, since a closed server reports no port.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // closed again when the probe goes
}

class NetworkPage : public DialogCase
{
};

} // namespace

TEST_F(NetworkPage, ServiceDevicesAreListedPlottersFirstAndAClosedPortFindsNone)
{
    PlotServiceTestServer server;
    ASSERT_TRUE(server.startListening());
    server.setReply(QStringLiteral("QUERY_DEVICE_LIST"), QByteArray(kThreeDevices));
    ASSERT_TRUE(idle());
    PlotterConfigurationDialog dialog(PlotDeviceInfo(), nullptr);
    dialog.show();
    dialog.findChild<QTableWidget*>(QStringLiteral("tableDeviceType"))->setCurrentCell(2, 0);
    dialog.findChild<QPushButton*>(QStringLiteral("buttonNext"))->click();
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("listNetwork"));

    // The failing search comes first, so the second one also has to clear away the message that
    // the first left in the list.
    const quint16 closed = closedPort();
    search(dialog, closed);
    EXPECT_EQ(list->count(), 0);
    // The message is a label laid over the list and not an item, which is why the count above
    // stays 0.
    QLabel* none = list->findChild<QLabel*>();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->text(), QStringLiteral("No Device Found"));
    // The dialog must not keep a busy cursor after a search that found nothing.
    EXPECT_EQ(dialog.cursor().shape(), Qt::ArrowCursor);

    search(dialog, server.port());
    const QStringList shown = texts(list);
    ASSERT_EQ(shown.size(), 3);
    // Either order of the two cutters is accepted; what counts is that both come before the
    // printer.
    EXPECT_TRUE(shown.mid(0, 2).contains(QStringLiteral("Cutter A")));
    EXPECT_TRUE(shown.mid(0, 2).contains(QStringLiteral("Cutter B")));
    EXPECT_EQ(shown.at(2), QStringLiteral("Office Printer"));
    EXPECT_EQ(list->findChild<QLabel*>(), nullptr);
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toInt(), int(PlotDevicePlotterType));

    // The password reaches the manager, never the settings.
    EXPECT_EQ(PlotDeviceNetworkMgr::instance()->connSettings().password, QStringLiteral("s3cret-pw"));
    QSettings settings;
    // Goes through every stored value, so the check holds whatever key a password might be written
    // under.
    for (const QString& key : settings.allKeys())
        EXPECT_FALSE(settings.value(key).toString().contains(QStringLiteral("s3cret-pw"))) << key.toStdString();

    // Finish with a device chosen adds it to the user's devices.
    list->setCurrentRow(2);
    // The kind reported here is the network kind, while the list item's own data holds whether the
    // device is a plotter or a printer.
    const PlotDeviceInfo chosen = dialog.selectedDevice();
    EXPECT_EQ(chosen.name, QStringLiteral("Office Printer"));
    EXPECT_EQ(int(chosen.type), int(DeviceKindNetwork));
    // On this page the Next button finishes the dialog, hence the accepted result.
    dialog.findChild<QPushButton*>(QStringLiteral("buttonNext"))->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    bool found = false;
    PlotDeviceNetworkMgr::instance()->getDeviceInfo(QStringLiteral("Office Printer"), PlotDevicePrinterType, found,
                                                    true);
    EXPECT_TRUE(found);

    // The device list shows only the added device, with the network printer icon.
    PlotDeviceWidgetImpl widget;
    auto* devices = widget.findChild<QListWidget*>(QStringLiteral("listPlotter"));
    // The search found three devices, but just the one selected at Finish may appear here.
    ASSERT_EQ(texts(devices), QStringList({QStringLiteral("Office Printer")}));
    EXPECT_EQ(devices->item(0)->data(DeviceRoleKind).toInt(), int(DeviceKindNetwork));
    // QIcon cannot be compared directly, so both icons are drawn at the same size and their pixels
    // compared.
    EXPECT_EQ(devices->item(0)->icon().pixmap(96, 84).toImage(),
              QIcon(QStringLiteral(":/images/printer_network.png")).pixmap(96, 84).toImage());
    // The entry lives in the shared manager and would otherwise still be there after this test.
    PlotDeviceNetworkMgr::instance()->removeNetworkConfig(QStringLiteral("Office Printer"));
}
