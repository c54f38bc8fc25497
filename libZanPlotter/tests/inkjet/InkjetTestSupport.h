#pragma once

#include "support/GeneratorFixtures.h"
#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"
#include "Device/Plotter/Generator/Inkjet/InkjetProgGenCore.h"

#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace InkjetTest {

// 1016 dpi (400 dots a cm), bottom-left origin, HP-GL statements and the
// plot size template "PS%1;".
inline ZanSystem::Plot::PlotDefaultDriverConfig driverConfig()
{
    QString error;
    const ZanSystem::Plot::PlotDefaultDriverConfig c = ZanSystem::Plot::PlotDefaultProgGen::parseDriverConfig(
        GenTest::hpglDriverConfig(QStringLiteral("<setPlotSize>PS%1;</setPlotSize>")), error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return c;
}

inline ZanSystem::Plot::PlotterModel model(const QString& porter, const QString& name = QStringLiteral("Test Inkjet"))
{
    ZanSystem::Plot::PlotterModel m;
    m.name = name;
    m.brand = QStringLiteral("Test");
    m.generator = QStringLiteral("Inkjet Printer");
    m.porter = porter;
    return m;
}

// A core of an image model that reads no configuration (the porter differs
// in case only), with the given line quality.
inline std::unique_ptr<ZanSystem::Plot::InkjetProgGenCore>
imageCore(int lineQuality = 1, const ZanSystem::PlotPaperInfo& paper = GenTest::roll(180))
{
    std::unique_ptr<ZanSystem::Plot::InkjetProgGenCore> core(new ZanSystem::Plot::InkjetProgGenCore(
        paper, ZanSystem::Plot::PlotDefaultProgGenPref(), ZanSystem::Plot::PlotDevicePlotterPref(), driverConfig(),
        model(QStringLiteral("inkjet printer_i"))));
    core->machineParameters.printSet.lineQuality = lineQuality;
    return core;
}

// A filled image of that size and resolution.
inline QImage bitmap(int width, int height, int dotsPerMetre, QRgb fill = 0xffffffffu,
                     QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(fill);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

// The image placed by a rectangle outline from (x, y), its bounds set as
// the job reader sets them.
inline ZanSystem::Plot::ImageInfo placed(const QImage& image, double x = 1.0, double y = 2.0)
{
    ZanSystem::Plot::ImageInfo info;
    info.image = image;
    info.outline = GenTest::path(QStringLiteral("pen0"),
                                 { GenTest::move(x, y), GenTest::line({ QPointF(x + 3, y), QPointF(x + 3, y + 1),
                                                                        QPointF(x, y + 1), QPointF(x, y) }) });
    info.outline.bounds = ZanSystem::GeoRectangle(x, x + 3, y, y + 1);
    return info;
}

struct Header
{
    bool found = false;
    int height = -1;
    int width = -1;
    QString x;
    QString y;
};

// The raster header of the first block in `text`.
inline Header firstHeader(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("\n%12345X\n\\*r(\\d+)T\\*r(\\d+)S\\*b0M\\*p([^X]+)X\\*p([^Y]+)Y"));
    const QRegularExpressionMatch m = re.match(text);
    Header h;
    if (!m.hasMatch())
        return h;
    h.found = true;
    h.height = m.captured(1).toInt();
    h.width = m.captured(2).toInt();
    h.x = m.captured(3);
    h.y = m.captured(4);
    return h;
}

} // namespace InkjetTest
