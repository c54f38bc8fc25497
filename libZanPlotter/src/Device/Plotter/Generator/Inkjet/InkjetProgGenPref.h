#pragma once

#include "CPrintParaZAN.h"

namespace ZanSystem {
namespace Plot {

// Machine parameters of an inkjet printer or print-and-cut machine, as kept
// in the `preference` text of a plotter configuration and read by
// InkjetProgGen::getMachineParamter; lengths in mm.
struct InkjetProgGenPref
{
    // The print-and-cut set: a print-and-cut machine's own copies of most
    // print parameters, and its cutting parameters.
    struct PrintCutSet
    {
        // Its copies of the print parameters start where the print set's do,
        // unless the machine has factory values of its own.
        static constexpr CPrintParaZAN kPrint{};

        bool IfCutPaper = true;
        double CutPaperLen = 50;     // mm
        double CutPaperDotLen = 1.0; // mm
        double CutStart = 500;
        double CutEnd = 1200;
        double WorkStartX = 500;
        double WorkEndX = 2000;
        double WorkStartY = 0;
        double XStep1 = kPrint.XStep1;
        double XStep2 = kPrint.XStep2;
        double XStep3 = kPrint.XStep3;
        double XStep4 = kPrint.XStep4;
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
        int printStep1 = kPrint.printStep1;
        int printStep2 = kPrint.printStep2;
        int printStep3 = kPrint.printStep3;
        int printStep4 = kPrint.printStep4;
        int lineWidth = 0;
        int carruageSpeed = kPrint.carruageSpeed;
        int XSpeed = kPrint.XSpeed;
        int lineQuality = kPrint.lineQuality;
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
        bool Enabled1 = kPrint.Enabled1;
        bool Enabled2 = kPrint.Enabled2;
        bool Enabled3 = kPrint.Enabled3;
        bool Enabled4 = kPrint.Enabled4;
        bool saveInk = kPrint.saveInk;
        bool cleanNozzle = kPrint.cleanNozzle;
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
};

} // namespace Plot
} // namespace ZanSystem
