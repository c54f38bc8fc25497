/*
 * Drives the dialogs as a user would, finding widgets by object name and checking what they show
 * and return. The address lookups go to a small HTTP server on the test's own thread, so it
 * answers only while events are processed, and the checks after a lookup first wait for the
 * address field to be disabled. The lookup service and the check page come from QSettings, which
 * outlives a dialog: a key is written before the dialog is built and removed again for what runs
 * later. Expected texts and numbers stand in case tables, with the case named in the failure
 * message.
 */
#include "ConnSettingsDialog.h"
#include "DeviceConfigsDialog.h"
#include "DeviceStatusListDialog.h"
#include "StopServiceConfirmDialog.h"
#include "support/FakeEngineLoader.h"

#include "TestSupport.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;

namespace {

// Shown while a lookup runs, and left standing when neither the service nor an interface gives an
// address.
const QString kWaitText = QStringLiteral("<Please wait while accessing to WAN IP>");

// A one-shot web service of the test on 127.0.0.1: answers every request
// with the bytes given, or closes at once when told to.
class AddressService : public QTcpServer
{
public:
    explicit AddressService(const QByteArray& body, bool hangUp = false)
        : m_body(body), m_hangUp(hangUp)
    {
        // Port 0 lets the system pick a free port, which url() then reads back through
        // serverPort(). A failed listen shows up in the isListening() check of the caller.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = nextPendingConnection();
            if (m_hangUp) {
                // abort() drops the connection without an HTTP answer. The return below keeps the
                // reader from being connected, so request() stays empty in this mode.
                socket->abort();
                socket->deleteLater();
                return;
            }
            // The socket is also the context object, so the connection ends with it. A request may
            // arrive in several pieces; they are gathered until the blank line that ends the
            // headers.
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_request += socket->readAll();
                if (!m_request.contains("\r\n\r\n"))
                    return;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                              + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                // Unlike abort(), this lets the written bytes go out before the connection closes.
                socket->disconnectFromHost();
            });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/ip").arg(serverPort()); }
    QByteArray request() const { return m_request; }

private:
    QByteArray m_body;
    bool m_hangUp;
    QByteArray m_request;
};

// Looked up by type and object name, so the name must stay in step with the form; findChild gives
// null when they differ.
QLineEdit* addressField(ConnSettingsDialog& dialog)
{
    return dialog.findChild<QLineEdit*>(QStringLiteral("IpAddress"));
}

// Sets the three fields the list dialog's tests depend on; the rest keep their defaults.
PlotDeviceStatus status(const QString& name, PlotDeviceType type, bool enabled)
{
    PlotDeviceStatus entry;
    entry.deviceInfo.name = name;
    entry.deviceInfo.type = type;
    entry.isEnabled = enabled;
    return entry;
}

} // namespace

// A refused text gives port 0 together with a false flag, so the flag is what tells a refusal from
// a number. The range ends are tried on both sides (0 and 1, 65535 and 65536), and 0x10 shows that
// only decimal digits count.
TEST(ConnSettingsDialogTest, PortFieldIsValidFromOneTo65535)
{
    ConnSettingsDialog dialog;
    struct Case { const char* text; bool ok; quint16 port; };
    const Case cases[] = {{"0", false, 0},     {"1", true, 1},      {"65535", true, 65535}, {"65536", false, 0},
                          {"port", false, 0},  {"", false, 0},      {"-1", false, 0},        {"10095", true, 10095},
                          {"0x10", false, 0}};
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("leListeningPort"));
    for (const Case& c : cases) {
        field->setText(QString::fromLatin1(c.text));
        // Starts as the opposite of what is expected, so a call that never writes the flag fails
        // the check below.
        bool ok = !c.ok;
        EXPECT_EQ(dialog.listeningPort(ok), c.port) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    dialog.setListeningPort(443);
    EXPECT_EQ(field->text(), QStringLiteral("443"));
    dialog.setListeningPortEnabled(false);
    EXPECT_FALSE(field->isEnabled());
    dialog.setClientPassword(QStringLiteral("pw"));
    EXPECT_EQ(dialog.clientPassword(), QStringLiteral("pw"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("leClientPassword"))->echoMode(), QLineEdit::Password);
    dialog.setHostAccount(QStringLiteral("host"));
    EXPECT_EQ(dialog.hostAccount(), QStringLiteral("host"));
    // isHidden() reads the widget's own flag; the dialog is never shown here, so isVisible() would
    // be false for a field that is not hidden too.
    EXPECT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("leAccount"))->isHidden());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Connection Settings"));
}

// The result and the address are separate answers. True means an object was found behind at least
// one leading character, even when it cannot be parsed or has no cip; the address is then empty.
// An object at the very first byte counts as not found.
TEST(ConnSettingsDialogTest, RepliesGiveTheAddressOnlyInTheirExpectedForm)
{
    struct Case { const char* what; QByteArray reply; bool found; QString address; };
    const QList<Case> cases = {
        {"text, object, one character", "x{\"cip\":\"10.1.2.3\"};", true, QStringLiteral("10.1.2.3")},
        {"a longer lead", "var ip = {\"cip\": \"192.0.2.9\", \"cname\": \"x\"};", true, QStringLiteral("192.0.2.9")},
        {"an object at the first byte", "{\"cip\":\"10.1.2.3\"}", false, QString()},
        {"no object", "10.1.2.3", false, QString()},
        {"empty", "", false, QString()},
        {"an object without cip", "x{\"ip\":\"10.1.2.3\"};", true, QString()},
        {"not JSON", "x{cip:};", true, QString()},
        {"a NUL ends the text", QByteArray("x{\"cip\":\"10.1.2.3\"}\0;", 21), true, QStringLiteral("10.1.2.3")},
    };
    for (const Case& c : cases) {
        // A value no case expects, so a found reply that leaves the address alone is noticed.
        // After a refusal the address is not compared.
        QString address = QStringLiteral("unchanged");
        EXPECT_EQ(ConnSettingsDialog::addressFromReply(c.reply, address), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(address, c.address) << c.what;
        }
    }
}

// Works on hand-made entries, so the result does not depend on the adapters of the machine that
// runs it.
TEST(ConnSettingsDialogTest, InterfaceFallBackSkipsLoopbackAndVirtualAdapters)
{
    using Entry = ConnSettingsDialog::InterfaceEntry;
    const auto entry = [](bool valid, bool loopback, const char* hardware, QList<QHostAddress> addresses) {
        Entry e;
        e.isValid = valid;
        e.isLoopback = loopback;
        e.hardwareAddress = QString::fromLatin1(hardware);
        e.addresses = addresses;
        return e;
    };
    const QHostAddress a(QStringLiteral("192.168.1.5"));
    const QHostAddress b(QStringLiteral("10.0.0.8"));
    const QHostAddress v6(QStringLiteral("fe80::1"));
    struct Case { const char* what; QList<Entry> interfaces; QString shown; };
    // Adapters whose hardware address starts with 00:50:56 are passed over, as are loopback and
    // invalid ones and null or local-host addresses. Of what remains the last wins: from a, then b
    // on a virtual adapter, then b and v6 on a real one, v6 is shown.
    const QList<Case> cases = {
        {"none", {}, QString()},
        {"loopback only", {entry(true, true, "00:00:00:00:00:00", {QHostAddress::LocalHost})}, QString()},
        {"a virtual machine's adapter", {entry(true, false, "00:50:56:c0:00:01", {a})}, QString()},
        {"the same, lower case", {entry(true, false, "00:50:56:C0:00:08", {a})}, QString()},
        {"an invalid interface", {entry(false, false, "aa:bb:cc:dd:ee:ff", {a})}, QString()},
        {"null and local-host addresses",
         {entry(true, false, "aa:bb:cc:dd:ee:ff", {QHostAddress(), QHostAddress(QHostAddress::LocalHost)})}, QString()},
        {"the last address of the last interface wins",
         {entry(true, false, "aa:bb:cc:dd:ee:01", {a}), entry(true, false, "00:50:56:00:00:01", {b}),
          entry(true, false, "aa:bb:cc:dd:ee:02", {b, v6})},
         v6.toString()},
        {"a virtual adapter after a real one", {entry(true, false, "aa:bb:cc:dd:ee:01", {b}),
                                                entry(true, false, "00:50:56:00:00:01", {a})},
         b.toString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnSettingsDialog::interfaceAddress(c.interfaces), c.shown) << c.what;
}

TEST(ConnSettingsDialogTest, OnlyHttpsOrThisMachineMayBeAsked)
{
    struct Case { const char* text; bool usable; };
    const Case cases[] = {{"", false},
                          {"https://address.example/ip", true},
                          {"http://address.example/ip", false},
                          {"http://127.0.0.1:8080/ip", true},
                          {"http://localhost/ip", true},
                          {"http://[::1]/ip", true},
                          {"ftp://127.0.0.1/ip", false},
                          {"file:///etc/hostname", false},
                          {"not a url", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ConnSettingsDialog::usableUrl(QString::fromLatin1(c.text)).isValid(), c.usable) << c.text;
}

TEST(ConnSettingsDialogTest, LooksUpTheAddressFromTheConfiguredServiceOrShowsTheLocalOne)
{
    const QString local = ConnSettingsDialog::interfaceAddress(ConnSettingsDialog::systemInterfaces());
    // A machine without a usable interface has no local address; the waiting text then stays in
    // the field.
    const QString fallBack = local.isEmpty() ? kWaitText : local;
    struct Case { const char* what; QByteArray reply; bool hangUp; QString shown; };
    const QList<Case> cases = {
        {"the expected form", "x{\"cip\":\"10.1.2.3\"};", false, QStringLiteral("10.1.2.3")},
        {"an object from the first byte", "{\"cip\":\"10.1.2.3\"}", false, fallBack},
        {"nothing", "", false, fallBack},
        {"a closed connection", "", true, fallBack},
    };
    for (const Case& c : cases) {
        // A new service per case, so the recorded request starts empty and the port is its own.
        AddressService service(c.reply, c.hangUp);
        ASSERT_TRUE(service.isListening());
        QSettings().setValue(QLatin1String(ConnSettingsDialog::kLookupUrlKey), service.url());
        ConnSettingsDialog dialog;
        QLineEdit* field = addressField(dialog);
        // No event has been processed since the dialog was built, so no reply can have arrived
        // yet.
        EXPECT_EQ(field->text(), kWaitText) << c.what;
        // The field being disabled marks the end of a lookup, whether it succeeded or fell back.
        EXPECT_TRUE(ZanTest::waitFor([&] { return !field->isEnabled(); })) << c.what;
        EXPECT_EQ(field->text(), c.shown) << c.what;
        if (!c.hangUp) {
            EXPECT_TRUE(service.request().startsWith("GET /ip HTTP/1.1\r\n")) << c.what;
        }
    }
    // A port where nothing listens.
    quint16 closedPort = 0;
    {
        // Borrows a free port and gives it back at the end of the block, which leaves a port
        // number that refuses connections.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    QSettings().setValue(QLatin1String(ConnSettingsDialog::kLookupUrlKey),
                         QStringLiteral("http://127.0.0.1:%1/ip").arg(closedPort));
    {
        ConnSettingsDialog dialog;
        EXPECT_TRUE(ZanTest::waitFor([&] { return !addressField(dialog)->isEnabled(); }));
        EXPECT_EQ(addressField(dialog)->text(), fallBack);
    }
    // Off (the default): nothing leaves the machine, the local address at once; no link either.
    QSettings().remove(QLatin1String(ConnSettingsDialog::kLookupUrlKey));
    {
        ConnSettingsDialog dialog;
        // Checked without waiting: with no service configured the lookup counts as finished once
        // the constructor returns.
        EXPECT_FALSE(addressField(dialog)->isEnabled());
        EXPECT_EQ(addressField(dialog)->text(), fallBack);
        EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("label_wan_ip"))->isHidden());
    }
    QSettings().setValue(QLatin1String(ConnSettingsDialog::kCheckPageKey), QStringLiteral("https://check.example/"));
    {
        ConnSettingsDialog dialog;
        QLabel* link = dialog.findChild<QLabel*>(QStringLiteral("label_wan_ip"));
        EXPECT_FALSE(link->isHidden());
        EXPECT_TRUE(link->openExternalLinks());
        EXPECT_EQ(link->text(), QStringLiteral("<a href=\"https://check.example/\">Click Here to Verify WAN IP Address</a>"));
    }
    // Left set, the key would show the link in dialogs built later.
    QSettings().remove(QLatin1String(ConnSettingsDialog::kCheckPageKey));
}

// The network device appears in neither table but stays in the list, so table rows and list places
// differ: row 0 of the plotter table is entry 2, "Cutter", and an edit has to find its way back to
// that entry.
TEST(DeviceStatusListDialogTest, ShowsPlottersAndPrintersAndEditsACopy)
{
    DeviceStatusListDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Disable/Enable Devices"));
    EXPECT_EQ(dialog.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->currentWidget()->objectName(),
              QStringLiteral("tabPrinter"));
    const PlotDeviceStatusList list = {status(QStringLiteral("Office"), PlotDevicePrinterType, true),
                                       status(QStringLiteral("Far"), PlotDeviceNetworkType, true),
                                       status(QStringLiteral("Cutter"), PlotDevicePlotterType, false)};
    dialog.setDeivceStatusList(list);
    auto* plotters = dialog.findChild<QTableWidget*>(QStringLiteral("tblPlotter"));
    auto* printers = dialog.findChild<QTableWidget*>(QStringLiteral("tblPrinter"));
    ASSERT_EQ(plotters->rowCount(), 1);
    ASSERT_EQ(printers->rowCount(), 1);
    EXPECT_EQ(plotters->item(0, 0)->text(), QStringLiteral("Cutter"));
    EXPECT_EQ(plotters->item(0, 1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(printers->item(0, 1)->checkState(), Qt::Checked);
    EXPECT_EQ(plotters->item(0, 1)->data(Qt::DecorationRole).toInt(), 2);

    // A click elsewhere than the check column changes nothing.
    printers->item(0, 1)->setCheckState(Qt::Unchecked);
    // setCheckState() alone does not emit itemClicked, so the signal is sent by hand. In column 0
    // it must not carry over the box that was just unchecked in column 1.
    emit printers->itemClicked(printers->item(0, 0));
    EXPECT_TRUE(dialog.deivceStatusList().at(0).isEnabled);
    emit printers->itemClicked(printers->item(0, 1));
    plotters->item(0, 1)->setCheckState(Qt::Checked);
    emit plotters->itemClicked(plotters->item(0, 1));
    const PlotDeviceStatusList edited = dialog.deivceStatusList();
    ASSERT_EQ(edited.size(), 3);
    EXPECT_FALSE(edited.at(0).isEnabled);
    EXPECT_TRUE(edited.at(1).isEnabled) << "the network device is kept as it was";
    EXPECT_TRUE(edited.at(2).isEnabled);
    EXPECT_EQ(list.at(0).isEnabled, true) << "the caller's list is a copy";
}

TEST(DeviceStatusListDialogTest, ANetworkOnlyListSaysThereIsNoPlotterAndNoPrinter)
{
    DeviceStatusListDialog dialog;
    dialog.setDeivceStatusList({status(QStringLiteral("Far"), PlotDeviceNetworkType, true)});
    QStringList notes;
    for (const char* table : {"tblPlotter", "tblPrinter"}) {
        auto* widget = dialog.findChild<QTableWidget*>(QString::fromLatin1(table));
        EXPECT_EQ(widget->rowCount(), 0) << table;
        // Only labels placed directly on the table count as its note; labels deeper inside it are
        // left out.
        for (QLabel* label : widget->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            notes << label->text();
            EXPECT_TRUE(label->wordWrap());
            EXPECT_EQ(label->alignment(), Qt::AlignCenter);
        }
    }
    // The order follows the loop above, plotter table first.
    EXPECT_EQ(notes, (QStringList{"No Plotter", "No Printer"}));
}

// The numbers are written out instead of the enum names, which pins the values that callers get
// from result(): 1 is also QDialog::Accepted, and 0 is QDialog::Rejected.
TEST(StopServiceConfirmDialogTest, EachButtonEndsWithItsDecision)
{
    const struct { const char* button; int decision; } cases[] = {
        {"pbCancel", 0}, {"pbStopListening", 1}, {"pbStopListeningNCancelJobs", 2}};
    for (const auto& c : cases) {
        StopServiceConfirmDialog dialog;
        EXPECT_EQ(dialog.userDecision(), 0);
        dialog.show();
        auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(c.button));
        // Reachable with the Tab key, while a mouse click does not move the focus to the button.
        EXPECT_EQ(button->focusPolicy(), Qt::TabFocus);
        // click() runs the slot before it returns, so the checks need no event loop. The slots are
        // tied to the buttons by object name, so a renamed button would no longer decide anything.
        button->click();
        EXPECT_EQ(dialog.userDecision(), c.decision) << c.button;
        EXPECT_EQ(dialog.result(), c.decision) << c.button;
        EXPECT_FALSE(dialog.isVisible()) << c.button;
    }
    StopServiceConfirmDialog closed;
    closed.show();
    // Closes without going through decide(); the decision keeps its initial value, the same as
    // Cancel gives.
    closed.reject();
    EXPECT_EQ(closed.userDecision(), 0);
}

TEST(DeviceConfigsDialogTest, HostsTheEngineDeviceListWhereThereIsOne)
{
    ASSERT_TRUE(ZanTest::fakeEngine());
    DeviceConfigsDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Device Configurations"));
    // The fake engine offers no list: the container stays empty.
    EXPECT_EQ(dialog.deviceWidget(), nullptr);
    // The container has its layout even when there is no widget to put in it.
    EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("wdgDeviceConfigsContainer"))->layout()->count(), 0);
    dialog.show();
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
