#pragma once

#include "Device/Plotter/PlotDevicePlotterMgr.h"
#include "PlotJobImpl.h"
#include "PlotPaperInfo.h"
#include "Device/PlotterConfig.h"
#include "TestSupport.h"
#include "Vantrel2.h"
#include "VantrelImpl.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace RoadTest {

// The plotters every road test can reach; written before the engine reads
// its configurations, so that they are there in any test order.
namespace Plotters {
const QString Roll = QStringLiteral("Roll Plotter");          // default dialect, roll 180
const QString Sheet = QStringLiteral("Sheet Plotter");        // default dialect, sheet A0
const QString Graphtec = QStringLiteral("Graphtec Cutter");   // a make of its own
const QString Micro = QStringLiteral("Micro Cutter");         // writes .std files
const QString Asking = QStringLiteral("Asking Plotter");      // asks where to save
const QString TcpIp = QStringLiteral("TcpIp Plotter");        // no port for it here
const QString FitRoll = QStringLiteral("Fit Roll");           // best-fit group: roll 180
const QString FitSheetA = QStringLiteral("Fit Sheet A");      // sheet 150 x 180
const QString FitSheetB = QStringLiteral("Fit Sheet B");      // the same sheet
const QString FitSheetNear = QStringLiteral("Fit Sheet Near"); // margins 0.05 off
const QString InkjetImages = QStringLiteral("Inkjet Images");  // porter "Inkjet Printer_i": prints images
} // namespace Plotters

const QString kGenericBrand = QStringLiteral("Generic HP-GL");
const QString kRollModel = QStringLiteral("Pen Plotter 180");
const QString kSheetModel = QStringLiteral("Sheet Plotter A0");
const QString kFitModel = QStringLiteral("Plotter Cutter 180");


ZanSystem::PlotPaperInfo paper(double sizeX, double sizeY, double left, double top, double right, double bottom);
ZanSystem::PlotPaperInfo rollPaper180();
ZanSystem::PlotPaperInfo sheetPaperA0();
ZanSystem::PlotPaperInfo fitSheet();

// The folder a plotter's numbered files go to.
QString outputDir(const QString& plotter);

// Writes the configurations (once per process), loads the real plug-in
// through the core and sets every capability on that first call. Null when
// it could not load. Tests that change capabilities put them back.
ZanSystem::Plot::VantrelImpl* engine();
ZanSystem::Plot::PlotDevicePlotterMgr* manager();

struct Canvas
{
    double sizeX = 50.0;
    double sizeY = 40.0;
    QStringList paths; // path data, one path each
};

struct Job
{
    QString name = QStringLiteral("job");
    QString device = QStringLiteral("<plotter name=\"Roll Plotter\"/>");
    ZanSystem::PlotPaperInfo paper = rollPaper180();
    QString fitMode = QStringLiteral("none");
    QList<Canvas> canvases;
};

QString plotterDevice(const QString& name);
QString networkPlotter(const QString& name, const QString& brand, const QString& model);
QString jobXml(const Job& job);
// A zigzag of `points` points inside a canvas of that size.
QString zigzag(int points, double sizeX, double sizeY, double phase = 0.0);

// What the road must write for a job on a plotter: the generator's
// programs for the graph the device prepares.
QStringList expectedPrograms(const QString& xml);

// Files of a folder by name (hidden ones included) and their bytes.
QStringList fileNames(const QString& dir);
QByteArray fileBytes(const QString& path);

// Empties a plotter's output folder.
void clearOutput(const QString& plotter);

// Submits the job until one copy is paused before its plotter's worker
// started it: that copy then holds the plotter's queue until it is
// continued or cancelled. Null when none could be paused. Copies that ran
// out first have left their output.
ZanSystem::AbstractPlotJobPtr holdQueue(const QString& xml);

bool waitDone(const ZanSystem::AbstractPlotJobPtr& job, int timeoutMs = 20000);

// A job of one canvas whose object holds a path and a 40 x 20 image at
// 300 dpi, grey from left to right after `blackColumns` black columns, for
// the plotter of that name.
QString imageJobXml(const QString& plotter, int blackColumns = 0);

} // namespace RoadTest
