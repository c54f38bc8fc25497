/*
 * Gives the page tests short ways to look at a settings page and the XML it writes: find a widget,
 * read the number in an edit, pick an attribute, list a whole print set. The checking helpers
 * report a problem as a test failure but still return, so a test runs on with a null widget or an
 * empty value. One helper works the other way and builds a preference text to feed into a page or
 * parser.
 */
#pragma once

#include "Device/Plotter/Generator/Inkjet/CPrintParaZAN.h"
#include "Device/PlotterModel.h"

#include <QDomDocument>
#include <QDomElement>
#include <QLineEdit>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace InkjetPagesTest {

inline ZanSystem::Plot::PlotterModel model(const QString& name, const QString& porter = QStringLiteral("Inkjet Printer"))
{
    ZanSystem::Plot::PlotterModel m;
    m.name = name;
    m.porter = porter;
    return m;
}

// Searches the page and everything nested in it for an object of both this type and this name. A
// widget of another type under the same name gives null, which callers here would then
// dereference.
template <class T>
T* child(QWidget* page, const char* name)
{
    T* w = page->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The number an edit shows, with or without its unit, in the user's locale.
inline double shown(const QLineEdit* edit)
{
    // A text such as "55 mm" is cut at the first space and read as 55. A text that is no number
    // gives 0.
    return QLocale().toDouble(edit->text().section(QLatin1Char(' '), 0, 0));
}

inline QDomElement root(const QString& xml)
{
    QDomDocument doc;
    // Text that does not parse is reported and yields a null element, whose attributes read as
    // empty.
    EXPECT_TRUE(doc.setContent(xml)) << xml.toStdString();
    return doc.documentElement();
}

inline QString attr(const QString& xml, const char* name)
{
    const QDomElement e = root(xml);
    // A missing attribute also reads as an empty string, so its presence is checked separately
    // from its value.
    EXPECT_TRUE(e.hasAttribute(QLatin1String(name))) << name;
    return e.attribute(QLatin1String(name));
}

// Every field of a print set, for comparing whole records.
inline QStringList fields(const ZanSystem::Plot::CPrintParaZAN& s)
{
    QStringList out;
// Numbers and flags alike go through double, so 998.5 becomes "XActualValue=998.5" and true
// becomes 1; the name in front tells which field differs. The list is kept by hand: a field not
// named below is left out of the comparison.
#define ZAN_FIELD(f) out << QStringLiteral(#f "=") + QString::number(double(s.f), 'g', 10)
    ZAN_FIELD(carruageSpeed); ZAN_FIELD(XSpeed);
    ZAN_FIELD(printStep1); ZAN_FIELD(printStep2); ZAN_FIELD(printStep3); ZAN_FIELD(printStep4);
    ZAN_FIELD(XStep1); ZAN_FIELD(XStep2); ZAN_FIELD(XStep3); ZAN_FIELD(XStep4);
    ZAN_FIELD(motionFactor1); ZAN_FIELD(motionFactor2); ZAN_FIELD(motionFactor3); ZAN_FIELD(motionFactor4);
    ZAN_FIELD(motionFactor5); ZAN_FIELD(motionFactor6); ZAN_FIELD(motionFactor7); ZAN_FIELD(motionFactor8);
    ZAN_FIELD(motionFactor9); ZAN_FIELD(motionFactor10); ZAN_FIELD(motionFactor11); ZAN_FIELD(motionFactor12);
    ZAN_FIELD(paperWidth); ZAN_FIELD(platenWidth); ZAN_FIELD(rightMargin); ZAN_FIELD(lineWidth);
    ZAN_FIELD(Cartridge1); ZAN_FIELD(Cartridge2); ZAN_FIELD(Cartridge3); ZAN_FIELD(Cartridge4);
    ZAN_FIELD(Cartridge5); ZAN_FIELD(Cartridge6); ZAN_FIELD(Cartridge7); ZAN_FIELD(Cartridge8);
    ZAN_FIELD(Cartridge9); ZAN_FIELD(Cartridge10); ZAN_FIELD(Cartridge11); ZAN_FIELD(Cartridge12);
    ZAN_FIELD(Cartridge13); ZAN_FIELD(Cartridge14); ZAN_FIELD(Cartridge15); ZAN_FIELD(Cartridge16);
    ZAN_FIELD(Enabled1); ZAN_FIELD(Enabled2); ZAN_FIELD(Enabled3); ZAN_FIELD(Enabled4);
    ZAN_FIELD(scanningBu); ZAN_FIELD(cleanNozzle); ZAN_FIELD(saveInk); ZAN_FIELD(lineQuality);
    ZAN_FIELD(XIntendValue); ZAN_FIELD(XActualValue); ZAN_FIELD(YIntendValue); ZAN_FIELD(YActualValue);
#undef ZAN_FIELD
    return out;
}

// A print preference far from the defaults: factors and offsets that no
// page shows among them.
inline QString printPreference(const QString& extra = QString())
{
    // The tag stays open until the return, so the loops and the caller can add attributes. The
    // extra text must not repeat a name already written, since XML allows an attribute once per
    // element.
    QString xml = QStringLiteral("<preference carruageSpeed='1' XSpeed='2' lineQuality='1' lineWidth='3'"
                                 " printStep1='11' printStep2='22' printStep3='33' printStep4='44'"
                                 " XStep1='1.5' XStep2='2.5' XStep3='3.5' XStep4='4.5'"
                                 " paperWidth='1500' platenWidth='1900' rightMargin='40'"
                                 " saveInk='false' cleanNozzle='true' Enabled1='true' Enabled2='true'"
                                 " Enabled3='false' Enabled4='false'"
                                 " XIntendValue='1000' XActualValue='998.5' YIntendValue='900' YActualValue='901'");
    // Factors 1 to 12 become 21 to 32, so a factor that lands in a neighbour's place shows.
    for (int i = 1; i <= 12; ++i)
        xml += QStringLiteral(" motionFactor%1='%2'").arg(i).arg(i + 20);
    // Offsets 1 to 16 become 11, 21 and so on up to 161.
    for (int i = 1; i <= 16; ++i)
        xml += QStringLiteral(" Cartridge%1='%2'").arg(i).arg(i * 10 + 1);
    return xml + QLatin1Char(' ') + extra + QStringLiteral("/>");
}

} // namespace InkjetPagesTest
