#pragma once

#include "support/GeneratorFixtures.h"
#include "Device/Plotter/Generator/Default/PlotDefaultDriverConfig.h"

#include <QString>
#include <QStringList>

#include <ostream>

namespace BrandTest {

// One job for a generator looked up by its driver name.
struct Job
{
    QString driverConfig;
    ZanSystem::PlotPaperInfo paper;
    double frameSize = -1.0; // cm; 0 or less: no frame limit
    QString preference;      // generator preference XML
};

// The programs of `graph`; the error text must stay empty.
QStringList generate(const QString& driverName, const Job& job, const ZanSystem::Plot::PlotGraphInfo& graph);
// The same, handing the error text back.
QStringList generate(const QString& driverName, const Job& job, const ZanSystem::Plot::PlotGraphInfo& graph,
                     QString& error);

// An HP-GL style driverConfig (see GenTest::hpglDriverConfig) read into
// its record, for tests that build a core themselves.
ZanSystem::Plot::PlotDefaultDriverConfig readConfig(const QString& xml);

// The HP-GL style driverConfig of GenTest::hpglDriverConfig with `extra`
// added to its statements and each element of `removed` (written as in
// the text, e.g. "<init>IN</init>") taken out.
QString hpgl(const QString& extra = QString(), const QStringList& removed = QStringList());

// One worked program: the driver's programs for a job and graph.
struct ProgramCase
{
    const char* name;
    const char* driver;
    Job job;
    ZanSystem::Plot::PlotGraphInfo graph;
    QStringList expected;
};

// Every case's programs, byte for byte.
void expectPrograms(const QList<ProgramCase>& cases);

// A path of `tool` from (x0, y) to (x1, y), in cm.
ZanSystem::Plot::PathInfo stroke(const QString& tool, double y, double x0 = 1.0, double x1 = 2.0);

// A plot-order preference text: 0 drawAllCutAll, 1 drawOneCutOne.
QString plotOrder(int order);

// A job on a sheet of 100 x 50 cm; `order` 0 or 1 stores a plot order.
Job sheetJob(const QString& driverConfig, int order = -1);

// One canvas `length` cm long and 50 cm wide, holding one object of the
// paths, or the objects.
ZanSystem::Plot::PlotGraphInfo onePage(const QList<ZanSystem::Plot::PathInfo>& paths, double length = 100.0);
ZanSystem::Plot::PlotGraphInfo onePageOf(const QList<ZanSystem::Plot::ObjectInfo>& objects);

// A length in cm that maps to exactly `dots` device dots at 1016 dpi
// (for the geometry that the core truncates).
double cmForDots(int dots);

// The point (x, y) given in device dots at 1016 dpi.
QPointF dotsPoint(int x, int y);

} // namespace BrandTest

QT_BEGIN_NAMESPACE
// Readable failures for program texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[';
    for (const QString& s : l)
        *os << " \"" << s.toStdString() << '"';
    *os << " ]";
}
QT_END_NAMESPACE
