#pragma once

#include "ZanTypes.h"

#include <QDir>
#include <QList>
#include <QLoggingCategory>
#include <QMap>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QSerialPort>
#include <QSizeF>
#include <QString>

// Shared plotters' map lines and ids; off unless enabled by the logging rules.
Q_DECLARE_LOGGING_CATEGORY(lcSharePlotter)

namespace ZanSystem {
namespace Plot {

// Conversions and lookups the plot engine shares. The texts produced here
// are stored in files and network messages: exact and case-sensitive.
class PlotUtils
{
public:
    enum DimensionUnit {
        DimensionUnitCm = 0,
        DimensionUnitInch = 1
    };

    // Centimetres per inch as the devices count them (not 2.54).
    static constexpr double kCmPerInch = 2.5396825396825;
    // Two paper sizes match when width and height each differ by at most this. // cm
    static constexpr double kPaperSizeTolerance = 0.1;
    // Follows each name and each plotter id in the shared-plotter map.
    static constexpr const char* kSharePlotterMapSeparator = "::";

    PlotUtils() = delete;

    static QString printerPaperOrientationToString(QPrinter::Orientation orientation);
    static QPrinter::Orientation stringToPrinterPaperOrientation(const QString& text);

    // With `translated` the display text (context "PlotUtils"), else the file text.
    static QString serialPortParityToString(QSerialPort::Parity parity, bool translated);
    static QSerialPort::Parity stringToSerialPortParity(const QString& text);
    static QString serialPortFlowCtrlToString(QSerialPort::FlowControl flow);
    static QSerialPort::FlowControl stringToSerialPortFlowCtrl(const QString& text);
    static QString serialPortStopBitToString(QSerialPort::StopBits stopBits);
    static QSerialPort::StopBits stringToSerialPortStopBit(const QString& text);
    static QString serialPortDataBitToString(QSerialPort::DataBits dataBits);
    static QSerialPort::DataBits stringToSerialPortDataBit(const QString& text);
    static QString serialPortBaudRateToString(QSerialPort::BaudRate rate);
    static QSerialPort::BaudRate stringToSerialPortBaudRate(const QString& text);

    static QString dimensionUnitToString(DimensionUnit unit);
    static DimensionUnit stringToDimensionUnit(QString text);
    static QString plotDeviceTypeToString(PlotDeviceType type);
    static PlotDeviceType stringToPlotDeviceType(const QString& text);

    static double cmToUnit(double cm, DimensionUnit unit);

    // A backslash and up to three decimal digits become the character of that code.
    static void escapeAsciiValueToCharacter(QString& text);

    // The "plot" folder of the plug-ins folder (the plug-ins folder when missing).
    static QDir moduleDir(bool* ok = nullptr);
    // The parent of the application's data folder, which is made when missing.
    // A data folder that cannot be made is a failure: ok false, `error` set.
    static QDir configLocation(bool* ok = nullptr, QString* error = nullptr);

    // Writes the bytes whole or not at all; `error` gets the reason of a failure.
    static bool writeWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);
    // The core application's data folder; the standard one before the
    // application exists.
    static QString appDataLocation();
    // The one place of the shared-plotter map "deviceMap.txt": the folder
    // "plot/remote" below the application's data folder. Writers make the folder.
    static QString sharePlotterMapPath();
    // True when the map lists a plotter of exactly that name.
    static bool isSharePlotter(const QString& name);
    // The plotter id the map gives that name, the last entry deciding;
    // empty when it lists no plotter of exactly that name.
    static QString sharePlotterId(const QString& name, bool* found = nullptr);
    // The folder of the shared plotters' configurations: "ZAN Plotter/remote"
    // beside the application's data folder. A plot-file folder equal to it
    // marks a configuration as a shared plotter's.
    static QString sharePlotterFolder();

    static QString doubleListToString(const QList<double>& values);
    static QList<double> stringToDoubleList(const QString& text);

    static QPagedPaintDevice::PageSize bestPrinterPaperSize(const QSizeF& size, QPrinter::Orientation& orientation);
    // Upright size in cm; (-1, -1) for a page size outside the table.
    static QSizeF printerPaperSizeF(QPagedPaintDevice::PageSize pageSize);
    static QPagedPaintDevice::PageSize stringToPrinterPaperSize(const QString& name,
                                                                 QPagedPaintDevice::PageSize defaultSize);
    static QString printerPaperSizeToString(QPagedPaintDevice::PageSize pageSize);

private:
    typedef QMap<QPagedPaintDevice::PageSize, QSizeF> PaperSizeSizeFMap;
    typedef QMap<QPagedPaintDevice::PageSize, QString> PaperSizeStringMap;

    // Filled once on first use; thread-safe as function-local statics.
    static const PaperSizeSizeFMap& paperSizeSizeFMap();
    static const PaperSizeStringMap& paperSizeStringMap();
    static PaperSizeSizeFMap initPaperSizeSizeFMap();
    static PaperSizeStringMap initPaperSizeStringMap();
};

} // namespace Plot
} // namespace ZanSystem
