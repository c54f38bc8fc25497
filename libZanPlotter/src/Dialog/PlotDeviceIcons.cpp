/*
 * Builds the resource path of a device's icon from its kind, letting the type or the text decide
 * where the kind alone does not, and adds the ending that marks a default device.
 */
#include "PlotDeviceIcons.h"

#include "Dialog/PlotDeviceWidgetImpl.h"

namespace ZanSystem {
namespace Plot {

QIcon deviceIcon(int kind, int type, const QString& text, bool isDefault)
{
    QString base;
    switch (kind) {
    case DeviceKindPlotter:
        base = QStringLiteral(":/images/plotter");
        break;
    case DeviceKindPrinter:
        base = QStringLiteral(":/images/printer");
        break;
    case DeviceKindNetwork:
        if (type == PlotDevicePlotterType)
            base = QStringLiteral(":/images/plotter_network");
        else if (type == PlotDevicePrinterType)
            base = QStringLiteral(":/images/printer_network");
        break;
    case DeviceKindShared:
        base = text.contains(QLatin1String("120")) ? QStringLiteral(":/images/cutter-icon")
                                                   : QStringLiteral(":/images/plotter-icon");
        break;
    default:
        break;
    }
    if (base.isEmpty())
        return QIcon();
    // A default local printer, for example, gets ":/images/printer_default.png". An empty base
    // never gets here, so callers can test the result with isNull().
    return QIcon(base + (isDefault ? QStringLiteral("_default.png") : QStringLiteral(".png")));
}

} // namespace Plot
} // namespace ZanSystem
