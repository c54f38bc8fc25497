#pragma once

#include "CPrintParaZAN.h"

#include <QString>

namespace ZanSystem {
namespace Plot {

// Machine parameters of an inkjet printer or print-and-cut machine, as kept
// in the `preference` text of a plotter configuration; lengths in mm.
struct InkjetProgGenPref
{
    // The print-and-cut set: a print-and-cut machine's own copies of most
    // print parameters, and its cutting parameters.
    struct PrintCutSet
    {
        bool IfCutPaper = true;
        double CutPaperLen = 50;     // mm
        double CutPaperDotLen = 1.0; // mm
        double CutStart = 500;
        double CutEnd = 1200;
        double WorkStartX = 500;
        double WorkEndX = 2000;
        double WorkStartY = 0;
        double XStep1 = 12.7;
        double XStep2 = 25.4;
        double XStep3 = 38.1;
        double XStep4 = 50.8;
        int motionFactor1 = 3;
        int motionFactor2 = 3;
        int motionFactor3 = 3;
        int motionFactor4 = 3;
        int motionFactor5 = 3;
        int motionFactor6 = 3;
        int motionFactor7 = 3;
        int motionFactor8 = 3;
        int motionFactor9 = 3;
        int motionFactor10 = 3;
        int motionFactor11 = 3;
        int motionFactor12 = 3;
        int printStep1 = 150;
        int printStep2 = 300;
        int printStep3 = 450;
        int printStep4 = 600;
        int lineWidth = 0;
        int carruageSpeed = 1;
        int XSpeed = 1;
        int lineQuality = 1;
        int Cartridge1 = 0;
        int Cartridge2 = 157;
        int Cartridge3 = 160;
        int Cartridge4 = 160;
        int Cartridge5 = 0;
        int Cartridge6 = 310;
        int Cartridge7 = 480;
        int Cartridge8 = 640;
        // No factory values exist for the best-quality offsets: start at 0.
        int Cartridge9 = 0;
        int Cartridge10 = 0;
        int Cartridge11 = 0;
        int Cartridge12 = 0;
        int Cartridge13 = 0;
        int Cartridge14 = 0;
        int Cartridge15 = 0;
        int Cartridge16 = 0;
        bool Enabled1 = true;
        bool Enabled2 = true;
        bool Enabled3 = false;
        bool Enabled4 = false;
        bool saveInk = false;
        bool cleanNozzle = true;
        int scanningBu = 30;
        int SegmentLength = 100; // mm
        bool DotOut = true;
        double CutLineLength = 20;  // mm
        double DotLineLength = 0.2; // mm
        bool AngleComp = true;
        double InLength = 0.5;       // mm
        double OutLength = 0.5;      // mm
        double NozzelOffsetX = -62.5; // mm
        double NozzelOffsetY = 47.5;  // mm
        double BackBlashX = 0;
        double BackBlashY = 0;
        double FileDis = 50;
    };

    // The print set: what the controller takes and what the print page edits;
    // the size calibration lives here.
    CPrintParaZAN printSet;
    PrintCutSet printCutSet;

    // The one reader of the `preference` XML; never fails: text that is
    // empty, not XML or without a `preference` root gives the defaults.
    // The inkjet generator's getMachineParamter is this function.
    static InkjetProgGenPref fromPreferenceXml(const QString& xml);
};

} // namespace Plot
} // namespace ZanSystem
