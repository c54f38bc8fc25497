#pragma once

#include "PlotPaperInfo.h"
#include "PlotPortSerialInfo.h"
#include "PlotPortTcpIpInfo.h"
#include "PlotPortUsbInfo.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace ZanSystem {
namespace Plot {

// The user's record of one plotter, kept in a .pcf file of its own.
struct PlotterConfig
{
    enum PortType { PortSerial = 0, PortTcpIp = 1, PortFile = 2, PortUsb = 3 };

    PlotterConfig();

    QString name;
    QString brand;
    QString model;
    PlotPaperInfo paper;
    qint32 portType = PortSerial;
    PlotPortSerialInfo serial;
    PlotPortTcpIpInfo tcpip;
    QString directory;
    bool isAutoSave = false;
    PlotPortUsbInfo usbinfo;
    QString preference;
    QDateTime creationDateTime;
    QString pltFileDirectory;
    bool usetPltFileDirectory = false;
    bool useWinDefaultPrinter = false;

    bool isValid() const { return !name.isEmpty() && !brand.isEmpty() && !model.isEmpty(); }

    // The configurations of the local folder "ZAN Plotter", and of its
    // sub-folder "remote" (shared plotters, read only).
    static QList<PlotterConfig> loadAll();
    static QList<PlotterConfig> loadAllRemote();
    // Writes the configuration's file whole; false with a log line when it
    // could not be written (an existing file then stays as it was).
    static bool save(const PlotterConfig& config);
    // The same, with the reason for people in `error`.
    static bool save(const PlotterConfig& config, QString& error);
    // Deletes the configuration's file and its stored password.
    static bool remove(const QString& name);

    // Key of the TCP/IP password in the credential store.
    static QString passwordKey(const QString& name);
};

// File name of a configuration: lower-case hex MD5 of the Latin-1 name, ".pcf".
QString configNameToFilename(const QString& name);

} // namespace Plot
} // namespace ZanSystem
