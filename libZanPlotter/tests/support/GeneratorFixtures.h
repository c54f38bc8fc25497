#pragma once

#include "PlotJobInfo.h"
#include "PlotPaperInfo.h"

#include <QString>
#include <QStringList>

namespace GenTest {

// A driverConfig in the HP-GL style of the worked examples: 1016 dpi,
// bottom-left origin, "IN", ";", ",", "SP", pen 1, "PU", "PD". `extra`
// goes inside plotCommands, `coordExtra` into the coordSystem tag.
QString hpglDriverConfig(const QString& extra = QString(), const QString& coordExtra = QString(),
                         const QString& commandsAttributes = QString());

ZanSystem::PlotPaperInfo sheet(double length, double width, double margin = 0.0);
ZanSystem::PlotPaperInfo roll(double width);

ZanSystem::Plot::PathInfo path(const QString& tool, const QList<ZanSystem::Plot::PathSegmentInfo>& segments);
ZanSystem::Plot::PathSegmentInfo move(double x, double y);
ZanSystem::Plot::PathSegmentInfo line(const QList<QPointF>& points);
ZanSystem::Plot::PathSegmentInfo line(double x, double y);
// A move to the first point and one line through the others.
ZanSystem::Plot::PathInfo polyline(const QString& tool, const QList<QPointF>& points);

ZanSystem::Plot::CanvasInfo canvas(double length, double width, const QList<ZanSystem::Plot::ObjectInfo>& objects);
ZanSystem::Plot::ObjectInfo object(const QList<ZanSystem::Plot::PathInfo>& paths);
ZanSystem::Plot::PlotGraphInfo graph(const QList<ZanSystem::Plot::CanvasInfo>& canvases);

} // namespace GenTest
