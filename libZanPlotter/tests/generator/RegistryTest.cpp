/*
 * Fixes how driver names lead to program generators. The names form a closed, ordered list whose
 * empty entry stands for the default generator, and a lookup needs an exact match. Registration is
 * refused for unlisted names and for names already taken. An unknown name gives null from
 * getGenerator, whereas getGeneratorOrDefault logs a warning and returns the default. The registry
 * is reached through static functions, so a registration accepted in one test would carry over to
 * later ones.
 */
#include "LogCapture.h"
#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"
#include "Device/Plotter/Generator/PlotProgGen.h"

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

TEST(Registry, ListsEveryDriverNameOnce)
{
    // List equality covers order as well as content, so a new driver has to be entered here at its
    // own position.
    const QStringList expected = {
        QString(), QStringLiteral("PlotterCutter"), QStringLiteral("MimakiAPR"), QStringLiteral("Graphtec"),
        QStringLiteral("GraphtecG"), QStringLiteral("StudioCutter"), QStringLiteral("GraphtecGGT"),
        QStringLiteral("GraphtecGGT300"), QStringLiteral("PlotterSpeed"), QStringLiteral("HPGL2"),
        QStringLiteral("Inkjet Printer"), QStringLiteral("Investronica"), QStringLiteral("PlotCF"),
        QStringLiteral("Microdynamic"),
    };
    EXPECT_EQ(PlotProgGen::driverNames(), expected);
}

TEST(Registry, EmptyNameIsTheDefaultGenerator)
{
    PlotProgGen* generator = PlotProgGen::getGenerator(QString());
    ASSERT_NE(generator, nullptr);
    EXPECT_NE(dynamic_cast<PlotDefaultProgGen*>(generator), nullptr);
    EXPECT_EQ(PlotProgGen::getGenerator(QString()), generator);
    // QString() is null while this string is empty but not null; both must find the same generator
    // object.
    EXPECT_EQ(PlotProgGen::getGenerator(QStringLiteral("")), generator);
}

TEST(Registry, NamesMatchExactly)
{
    // Case and surrounding blanks count, and Default is no name either: the default generator is
    // reached through the empty string.
    for (const char* name : { "hpgl2", "HPGL2 ", " HPGL2", "Inkjet Printer_i", "inkjet printer", "Default", "none" })
        EXPECT_EQ(PlotProgGen::getGenerator(QString::fromLatin1(name)), nullptr) << name;
    // Two lookups must agree. A listed name without a generator gives null both times, which
    // passes here and is skipped in the next test.
    for (const QString& name : PlotProgGen::driverNames())
        EXPECT_EQ(PlotProgGen::getGenerator(name), PlotProgGen::getGenerator(name)) << name.toStdString();
}

TEST(Registry, RegistrationIsLimitedToListedFreeNames)
{
    // This object lives on the stack, so each registration attempted here has to be refused; an
    // accepted one would leave the registry pointing at it after the test ends.
    PlotDefaultProgGen other;
    EXPECT_FALSE(PlotProgGen::registerGenerator("NoSuchDriver", &other));
    EXPECT_EQ(PlotProgGen::getGenerator(QStringLiteral("NoSuchDriver")), nullptr);
    EXPECT_FALSE(PlotProgGen::registerGenerator("", &other));
    EXPECT_NE(PlotProgGen::getGenerator(QString()), &other);
    EXPECT_FALSE(PlotProgGen::registerGenerator("HPGL2", nullptr));
    // A taken name keeps its first generator.
    for (const QString& name : PlotProgGen::driverNames()) {
        PlotProgGen* before = PlotProgGen::getGenerator(name);
        // A listed name without a generator is still free and would accept the registration, so it
        // is left out.
        if (!before || name.isEmpty())
            continue;
        EXPECT_FALSE(PlotProgGen::registerGenerator(name.toLatin1().constData(), &other));
        EXPECT_EQ(PlotProgGen::getGenerator(name), before);
    }
}

TEST(Registry, UnknownNameFallsBackToTheDefaultWithOneWarning)
{
    ZanTest::LogCapture log;
    EXPECT_EQ(PlotProgGen::getGeneratorOrDefault(QStringLiteral("Plotter9000")), PlotProgGen::getGenerator(QString()));
    EXPECT_EQ(log.lines(LogWarning), QStringList() << QStringLiteral(
                  "requested plot program generator not found:Plotter9000 use the default generator instead"));
    // Forgets the first warning, so the last check concerns just the empty name, which is a
    // regular request for the default and not a fallback.
    log.clear();
    EXPECT_EQ(PlotProgGen::getGeneratorOrDefault(QString()), PlotProgGen::getGenerator(QString()));
    EXPECT_TRUE(log.lines(LogWarning).isEmpty());
}
