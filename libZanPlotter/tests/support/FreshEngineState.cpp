/*
 * Puts the engine's process-wide state back to that of a fresh start, both when the guard object
 * is made and when it is destroyed. A test is thus shielded from what ran before it, and the next
 * test from this one.
 */
#include "support/FreshEngineState.h"

#include "Device/Network/PlotDeviceNetworkMgr.h"
#include "Device/Network/UdpRecvData.h"
#include "Device/Plotter/PlotDevicePlotterMgr2.h"
#include "TestSupport.h"
#include "VantrelImpl.h"
#include "ZanCoreApplication.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace ZanTest {

void clearUserData()
{
    QSettings settings;
    settings.clear();
    // Writes the cleared settings out now instead of at some later time.
    settings.sync();
    // Never anything outside the test program's own folder.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The added slash keeps a sibling out: with sandbox "/tmp/t", the folder "/tmp/t2/data" does
    // not match.
    if (!sandboxDir().isEmpty() && data.startsWith(sandboxDir() + QLatin1Char('/')))
        QDir(data).removeRecursively();
}

namespace {

void startAfresh()
{
    using namespace ZanSystem::Plot;
    PlotDevicePlotterMgr2::resetForTests();
    PlotDeviceNetworkMgr::resetForTests();
    UdpRecvData::resetForTests();
    VantrelImpl::instance()->setCapablities(0xFFFFFFFFu);
    ZanSystem::setShareProgram(false);
    clearUserData();
}

} // namespace

FreshEngineState::FreshEngineState()
{
    startAfresh();
}

FreshEngineState::~FreshEngineState()
{
    startAfresh();
}

} // namespace ZanTest
