// The shared plotters' manager built from a list with no plotters.
#include "ConnectorImpl.h"
#include "Device/Plotter/PlotDevicePlotterMgr2.h"
#include "PlotUtils.h"
#include "support/FreshEngineState.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

// Fixes the answer to the plotter list query, so the manager sees a well-formed list with no
// entries.
class EmptyConnector : public ConnectorImpl
{
public:
    QByteArray getPlotterList() override { return "{total: 0, device_pcf: [], }"; }
};

} // namespace

TEST(EmptyShareList, LeavesAnEmptyMapAndNoConfigurations)
{
    // Declared first and so destroyed last, after the connector and the files are gone.
    const ZanTest::FreshEngineState fresh;
    const QString folder = PlotUtils::sharePlotterFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    // The two leftover files and the old map entry make the test meaningful: without them it would
    // pass even if an empty list cleared nothing.
    for (const char* name : {"Earlier A.pcf", "Earlier B.pcf"}) {
        QFile stale(QDir(folder).filePath(QLatin1String(name)));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("<plotterConfig/>");
    }
    QDir().mkpath(QFileInfo(PlotUtils::sharePlotterMapPath()).absolutePath());
    QFile oldMap(PlotUtils::sharePlotterMapPath());
    ASSERT_TRUE(oldMap.open(QIODevice::WriteOnly));
    oldMap.write("\"Earlier A\"::\"id\"::");
    oldMap.close();

    EmptyConnector connector;
    // Installed only while the manager is built. The connector is a local object, so the pointer
    // to it is withdrawn straight afterwards.
    ConnectorImpl::setInstance(&connector);
    PlotDevicePlotterMgr2* manager = PlotDevicePlotterMgr2::instance();
    ConnectorImpl::setInstance(nullptr);

    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
    QFile map(PlotUtils::sharePlotterMapPath());
    // The map must still exist: a deleted file would fail here.
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    EXPECT_TRUE(map.readAll().isEmpty());
    EXPECT_TRUE(manager->plotterConfigs().isEmpty());
    EXPECT_TRUE(manager->deviceInfos().isEmpty());
}
