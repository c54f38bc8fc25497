/*
 * Gives the dialog tests a common starting state and short ways to the engine, the plotter manager
 * and the test application. SetUp checks the engine first, because the clearing that follows goes
 * through the manager, and then empties the stored plotters, settings and remembered properties.
 * TearDown removes the plotters again, so none carry over to the next case.
 */
#pragma once

#include "app/DialogTestApplication.h"

#include "Device/Plotter/PlotDevicePlotterMgr.h"
#include "VantrelImpl.h"

#include "TestSupport.h"
#include "Vantrel2.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace DialogTest {

const QString kBrand = QStringLiteral("Generic HP-GL");
const QString kRollModel = QStringLiteral("Pen Plotter 180");
const QString kSheetModel = QStringLiteral("Sheet Plotter A0");

inline ZanSystem::Plot::VantrelImpl* engine()
{
    // Null both when there is no instance and when it is of another type.
    return dynamic_cast<ZanSystem::Plot::VantrelImpl*>(ZanSystem::Vantrel2::instance());
}

inline ZanSystem::Plot::PlotDevicePlotterMgr* plotters()
{
    return engine() ? ZanSystem::Plot::PlotDevicePlotterMgr::instance() : nullptr;
}

// Fields not set here, such as the output folder and creation date, are left for the cases to
// fill.
inline ZanSystem::Plot::PlotterConfig plotterConfig(const QString& name, const QString& model = kRollModel)
{
    ZanSystem::Plot::PlotterConfig config;
    config.name = name;
    config.brand = kBrand;
    config.model = model;
    config.paper.symbol = QStringLiteral("Roll");
    config.paper.sizeX = -1.0;
    config.paper.sizeY = 180.0;
    config.portType = ZanSystem::Plot::PlotterConfig::PortFile;
    return config;
}

// Each case starts with no plotter configured, no default and nothing
// remembered, and answers as the case sets it.
class DialogCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure ends SetUp and skips the test body.
        ASSERT_TRUE(engine()) << ZanSystem::Vantrel2::loadError().toStdString();
        clearPlotters();
        QSettings().remove(QStringLiteral("plot"));
        // Setting an invalid QVariant removes a dynamic property, so a later isValid() is false.
        app()->setProperty("plot_current_plotter", QVariant());
        app()->setProperty("plot_current_type", QVariant());
        app()->reset();
        ZanSystem::ZanCoreApplication::setCurrentApp(0);
        ZanSystem::setShareProgram(false);
    }
    void TearDown() override
    {
        clearPlotters();
        ZanSystem::ZanCoreApplication::setCurrentApp(0);
        ZanSystem::setShareProgram(false);
    }
    static void clearPlotters()
    {
        for (const ZanSystem::Plot::PlotterConfig& config : plotters()->plotterConfigs())
            plotters()->removePlotterConfig(config.name);
    }
    static DialogTestApplication* app() { return DialogTestApplication::instance(); }
};

} // namespace DialogTest
