// The shared plotters in the device list and the wizard, from a canned share
// service: their own executable, as the shared manager is built once.
#include "ConnectorImpl.h"
#include "Device/Plotter/PlotDevicePlotterMgr2.h"
#include "Device/PlotterConfigParser.h"
#include "Dialog/PlotDeviceWidgetImpl.h"
#include "Dialog/PlotterConfigurationDialog.h"
#include "TestSupport.h"
#include "Vantrel2.h"
#include "VantrelImpl.h"
#include "ZanCoreApplication.h"

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

// Answers with m_list as it stands, so the plotter list comes from the test and not from the base
// class.
class CannedConnector : public ConnectorImpl
{
public:
    QByteArray getPlotterList() override { return m_list; }
    QByteArray m_list;
};

// Builds one list entry: the name, the id and the configuration as base64 of its XML. Base64 keeps
// the quotes of the XML out of the quoted string. The name goes in unescaped, so it must hold no
// quote or backslash.
QByteArray entry(const QString& name, const QByteArray& id)
{
    PlotterConfig config;
    config.name = name;
    config.brand = QStringLiteral("Generic HP-GL");
    config.model = QStringLiteral("Pen Plotter 180");
    config.paper.sizeX = -1.0;
    config.paper.sizeY = 180.0;
    config.portType = PlotterConfig::PortFile;
    return "[\"" + name.toUtf8() + "\", \"" + id + "\", \"" + PlotterConfigParser::toXml(config).toUtf8().toBase64()
        + "\"]";
}

// Installs the connector before asking for the manager, which is built once and has to meet the
// canned list. The connector is made on the first call and lives as long as the program; later
// calls install the same one again.
PlotDevicePlotterMgr2* shared()
{
    static CannedConnector* const connector = [] {
        auto* made = new CannedConnector;
        // The total of 3 counts the entries that follow; change both together.
        made->m_list = "{total: 3, device_pcf: [" + entry(QStringLiteral("Shared 120cm"), "id-1") + ", "
            + entry(QStringLiteral("Wide Plotter"), "id-2") + ", " + entry(QStringLiteral("120cm"), "id-3") + "], }";
        return made;
    }();
    ConnectorImpl::setInstance(connector);
    EXPECT_TRUE(dynamic_cast<VantrelImpl*>(Vantrel2::instance()));
    return PlotDevicePlotterMgr2::instance();
}

// QIcon has no comparison operator, so icons are compared as pixels, all rendered at one size.
QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(96, 84).toImage();
}

QImage resource(const char* name)
{
    return iconImage(QIcon(QStringLiteral(":/images/%1.png").arg(QLatin1String(name))));
}

class SharedPlotters : public ::testing::Test
{
protected:
    // The manager outlives each test, so plotters added by an earlier test are removed first and
    // every test starts with none added.
    void SetUp() override
    {
        ASSERT_TRUE(shared());
        for (const QString& name : shared()->addedPlotterConfigs())
            shared()->removeAddedPlotterConfig(name);
        setShareProgram(true);
    }
    void TearDown() override { setShareProgram(false); }
};

} // namespace

TEST_F(SharedPlotters, DeviceListShowsTheAddedOnesOnlyInTheShareProgram)
{
    shared()->saveAddedPlotterConfig(QStringLiteral("Shared 120cm"));
    shared()->saveAddedPlotterConfig(QStringLiteral("Wide Plotter"));
    {
        PlotDeviceWidgetImpl w;
        auto* list = w.findChild<QListWidget*>(QStringLiteral("listPlotter"));
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("Shared 120cm"));
        EXPECT_EQ(list->item(0)->data(DeviceRoleKind).toInt(), int(DeviceKindShared));
        EXPECT_EQ(iconImage(list->item(0)->icon()), resource("cutter-icon"));
        EXPECT_EQ(iconImage(list->item(1)->icon()), resource("plotter-icon"));
        list->setCurrentRow(0);
        EXPECT_EQ(w.deviceInfo().name, QStringLiteral("Shared 120cm"));
    }
    // Both plotters are still added here; only the flag changes. The first widget is gone by now,
    // and a newly built one lists nothing, so the flag decides what is shown, not the manager's
    // content.
    setShareProgram(false);
    PlotDeviceWidgetImpl w;
    EXPECT_EQ(w.findChild<QListWidget*>(QStringLiteral("listPlotter"))->count(), 0);
}

TEST_F(SharedPlotters, WizardListsEveryShareAndFinishAddsTheChosenOne)
{
    PlotterConfigurationDialog dialog(PlotDeviceInfo(), nullptr);
    dialog.show();
    dialog.findChild<QTableWidget*>(QStringLiteral("tableDeviceType"))->setCurrentCell(3, 0);
    dialog.findChild<QPushButton*>(QStringLiteral("buttonNext"))->click();
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("listOnline"));
    ASSERT_EQ(list->count(), 3);
    // Null unless exactly one row has this text. The match has to be exact because "Shared 120cm"
    // also contains "120cm".
    auto item = [list](const char* name) {
        const QList<QListWidgetItem*> found = list->findItems(QLatin1String(name), Qt::MatchExactly);
        return found.size() == 1 ? found.first() : nullptr;
    };
    ASSERT_TRUE(item("Shared 120cm") && item("Wide Plotter") && item("120cm"));
    // "120cm" after the first character makes a cutter; at the start only, not.
    EXPECT_EQ(iconImage(item("Shared 120cm")->icon()), resource("cutter-icon"));
    EXPECT_EQ(iconImage(item("Wide Plotter")->icon()), resource("plotter-icon"));
    EXPECT_EQ(iconImage(item("120cm")->icon()), resource("plotter-icon"));
    // The choice must be made before the next click on the button, which ends the wizard on this
    // page.
    list->setCurrentItem(item("Wide Plotter"));
    EXPECT_EQ(dialog.selectedDevice().name, QStringLiteral("Wide Plotter"));
    EXPECT_EQ(int(dialog.selectedDevice().type), int(DeviceKindShared));
    dialog.findChild<QPushButton*>(QStringLiteral("buttonNext"))->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    // Three plotters were offered, but only the chosen one is added to the list that SetUp()
    // emptied.
    EXPECT_EQ(shared()->addedPlotterConfigs(), QStringList({QStringLiteral("Wide Plotter")}));
}

TEST_F(SharedPlotters, EditingASharedPlotterOpensOnItsPageWithItChosen)
{
    bool found = false;
    // Nothing has been added since SetUp(), so the device is found among the shared plotters
    // themselves and not among the added ones.
    const PlotDeviceInfo device = shared()->getDeviceInfo(QStringLiteral("Wide Plotter"), found);
    ASSERT_TRUE(found);
    PlotterConfigurationDialog dialog(device, nullptr);
    EXPECT_EQ(dialog.selectedDevice().name, QStringLiteral("Wide Plotter"));
    EXPECT_EQ(int(dialog.selectedDevice().type), int(DeviceKindShared));
}
