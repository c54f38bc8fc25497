/*
 * Works out which devices clients are offered and where a job may go. Merging walks the engine's
 * devices in order, drops the disabled ones and folds devices of equal brand and model into the
 * first of them, comparing papers with a tolerance so that near duplicates are not listed twice.
 * The availability checks and the list of enabled devices read the status records alone. The
 * functions share no state, so each result depends only on the lists passed in.
 */
#include "DeviceOffers.h"

#include "Server/ServerLimits.h"

#include <cmath>

namespace ZanSystem {
namespace Vantrel {

namespace {

bool near(double a, double b)
{
    // A hair of slack, so that 0.1 apart in decimal stays within 0.1 in binary.
    return std::fabs(a - b) <= ServerLimits::kPaperTolerance + 1e-9;
}

// The paper a device brings into a merged offer; false when it brings none.
bool offeredPaper(const PlotDeviceInfo& device, PlotPaperInfo& paper)
{
    // A device without papers brings the default paper. An index out of range falls back to the
    // first paper, and a negative sizeY means that nothing is brought.
    if (device.papers.isEmpty()) {
        paper = PlotPaperInfo();
        return true;
    }
    const int index = device.currentPaperIndex;
    paper = index >= 0 && index < device.papers.size() ? device.papers.at(index) : device.papers.first();
    return paper.sizeY >= 0.0;
}

} // namespace

bool DeviceOffers::samePaper(const PlotPaperInfo& a, const PlotPaperInfo& b)
{
    // The kind is tested apart from the lengths: sizeX 0 is a roll and 0.05 a sheet, however close
    // the numbers are.
    const bool sameKind = (a.sizeX <= 0.0 && b.sizeX <= 0.0) || (a.sizeX > 0.0 && b.sizeX > 0.0);
    return sameKind && near(a.sizeX, b.sizeX) && near(a.sizeY, b.sizeY) && near(a.marginLeft, b.marginLeft)
        && near(a.marginTop, b.marginTop) && near(a.marginRight, b.marginRight)
        && near(a.marginBottom, b.marginBottom);
}

QList<PlotDeviceInfo> DeviceOffers::merge(const QList<PlotDeviceInfo>& devices, const PlotDeviceStatusList& statuses)
{
    QList<PlotDeviceInfo> offers;
    for (const PlotDeviceInfo& device : devices) {
        if (!getOrCreateDeviceStatus(device, statuses).isEnabled)
            continue;
        // Without brand or model there is nothing to group by, so the device stands alone under
        // its own name.
        if (device.brand.isEmpty() || device.model.isEmpty()) {
            offers.append(device);
            continue;
        }
        int group = -1;
        for (int i = 0; i < offers.size() && group < 0; ++i) {
            const PlotDeviceInfo& offer = offers.at(i);
            if (!offer.brand.isEmpty() && !offer.model.isEmpty() && offer.brand == device.brand
                && offer.model == device.model)
                group = i;
        }
        if (group < 0) {
            // The first device of a group brings its whole paper list; later ones add at most
            // their current paper. Three papers plus one new one make four.
            PlotDeviceInfo offer = device;
            offer.name = device.brand + QLatin1Char(' ') + device.model;
            offers.append(offer);
            continue;
        }
        PlotPaperInfo paper;
        if (!offeredPaper(device, paper))
            continue;
        PlotDeviceInfo& offer = offers[group];
        bool known = false;
        for (const PlotPaperInfo& existing : offer.papers)
            known = known || samePaper(existing, paper);
        if (!known)
            offer.papers.append(paper);
    }
    return offers;
}

bool DeviceOffers::isAvailable(const PlotDeviceStatusList& statuses, const QString& brand, const QString& model)
{
    // The search ends at the first match, even a disabled one, so a later enabled device of the
    // same brand and model does not count.
    for (const PlotDeviceStatus& status : statuses) {
        if (status.deviceInfo.brand == brand && status.deviceInfo.model == model)
            return status.isEnabled;
    }
    return false;
}

bool DeviceOffers::isAvailable(const PlotDeviceStatusList& statuses, int type, const QString& name)
{
    for (const PlotDeviceStatus& status : statuses) {
        if (status.deviceInfo.type == type && status.deviceInfo.name == name)
            return status.isEnabled;
    }
    return false;
}

QList<PlotDeviceInfo> DeviceOffers::enabledDevices(const PlotDeviceStatusList& statuses)
{
    QList<PlotDeviceInfo> devices;
    for (const PlotDeviceStatus& status : statuses) {
        if (status.isEnabled)
            devices.append(status.deviceInfo);
    }
    return devices;
}

} // namespace Vantrel
} // namespace ZanSystem
