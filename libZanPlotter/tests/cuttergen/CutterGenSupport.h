#pragma once

#include "support/GeneratorFixtures.h"
#include "Device/Plotter/Generator/PlotProgGenSettings.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

namespace CutterGen {

// A program as hexadecimal byte values ("0F 0E ..."); a character beyond
// Latin-1 shows as "<U+....>" so that it can never pass for a byte.
inline QString hex(const QString& program)
{
    QStringList parts;
    for (const QChar c : program) {
        if (c.unicode() > 0xFF)
            parts << QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            parts << QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    }
    return parts.join(QLatin1Char(' '));
}

// Hexadecimal byte text as a program, one character per byte.
inline QString bytes(const QString& hexText)
{
    QString s;
    for (const QString& b : hexText.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        s += QChar(ushort(b.toUShort(nullptr, 16)));
    return s;
}

// A fixture of tests/data/cuttergen: hexadecimal bytes, "#" starts a comment.
inline QString hexFixture(const QString& name)
{
    QFile file(QStringLiteral(ZAN_TEST_DATA_DIR "/cuttergen/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << name.toStdString();
        return QString();
    }
    QString text;
    for (const QString& line : QString::fromLatin1(file.readAll()).split(QLatin1Char('\n')))
        text += line.section(QLatin1Char('#'), 0, 0) + QLatin1Char(' ');
    return hex(bytes(text));
}

inline ZanSystem::Plot::PlotProgGenSettings settings(const QString& driverConfig, const ZanSystem::PlotPaperInfo& paper,
                                                     const QString& preference = QString(),
                                                     double frameSize = -1.0)
{
    ZanSystem::Plot::PlotProgGenSettings s;
    s.model.driverConfig = driverConfig;
    s.model.frameSize = frameSize;
    s.paper = paper;
    s.config.preference = preference;
    return s;
}

// A driverConfig of the given resolution whose templates are those given
// inside plotCommands.
inline QString driverConfig(const QString& commands, const QString& coordAttributes = QString(), double dpi = 254)
{
    return QStringLiteral("<driverConfig generator=\"\" porter=\"\">"
                          "<coordSystem origin=\"bottomLeft\" dpiX=\"%1\" dpiY=\"%1\" %2/>"
                          "<plotCommands>%3</plotCommands></driverConfig>")
        .arg(dpi)
        .arg(coordAttributes, commands);
}

} // namespace CutterGen
