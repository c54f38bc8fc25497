#pragma once

#include <QString>

namespace ZanSystem {
namespace Plot {

// Serial line settings of a plotter. The numbers are QSerialPort's
// enumeration values and are handed to the serial port unchanged; the
// field names are also the attribute names in the configuration file.
struct PlotPortSerialInfo
{
    QString name;
    int baudRate = 9600; // QSerialPort::Baud9600
    int dataBit = 8;     // QSerialPort::Data8
    int parity = 0;      // QSerialPort::NoParity
    int stopBit = 1;     // QSerialPort::OneStop
    int flowCtrl = 2;    // QSerialPort::SoftwareControl (XON/XOFF)
};

} // namespace Plot
} // namespace ZanSystem
