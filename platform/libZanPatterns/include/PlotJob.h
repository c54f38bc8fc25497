/*
 * Carries the settings of one plot to DocumentPat::plotSVG, which reads the job's own scale and
 * not the one in its options.
 */
#pragma once

#include "PlotOptions.h"
#include "PlotterInfo.h"

namespace ZanSystem {

// One plot of a pattern document: its options, plotter and own scale.
class PlotJob
{
public:
    const PlotOptions& options() const { return m_options; }
    void setOptions(const PlotOptions& options) { m_options = options; }
    const PlotterInfo& plotterInfo() const { return m_plotter; }
    void setPlotterInfo(const PlotterInfo& plotter) { m_plotter = plotter; }
    double scaleX() const { return m_scaleX; }
    double scaleY() const { return m_scaleY; }
    // Independent of setOptions: changing the options leaves this scale as it was, so a caller
    // wanting both to agree must set both.
    void setScale(double scaleX, double scaleY)
    {
        m_scaleX = scaleX;
        m_scaleY = scaleY;
    }

private:
    PlotOptions m_options;
    PlotterInfo m_plotter;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
};

} // namespace ZanSystem
