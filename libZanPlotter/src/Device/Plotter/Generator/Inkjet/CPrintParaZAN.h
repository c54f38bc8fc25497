/*
 * Holds the print parameters that the preference pages edit and the machine's own settings are
 * read into, with a default for each, and gives indexed access to the numbered ones. Each accessor
 * template builds a table of pointers to the fields and returns a reference, so a caller can read
 * or assign through it. The index is not checked and must lie within the table.
 */
#pragma once

namespace ZanSystem {
namespace Plot {

// The inkjet controller's print parameter set; lengths in mm.
struct CPrintParaZAN
{
    int carruageSpeed = 1; // 0 low, 1 medium, 2 high, 3 ultra-high
    int XSpeed = 1;        // 0 low, 1 medium, 2 high
    // Of these four the preference pages show printStep2 alone; the others are written back as
    // stored. XStep1 to XStep4 work the same way.
    int printStep1 = 150;
    int printStep2 = 300;
    int printStep3 = 450;
    int printStep4 = 600;
    double XStep1 = 12.7;
    double XStep2 = 25.4;
    double XStep3 = 38.1;
    double XStep4 = 50.8;
    // One factor applies at a time: 1 to 4 at draft quality, 5 and up otherwise. Speed 1 at normal
    // quality uses motionFactor6, by default 7.
    int motionFactor1 = 3;
    int motionFactor2 = 4;
    int motionFactor3 = 5;
    int motionFactor4 = 5;
    int motionFactor5 = 5;
    int motionFactor6 = 7;
    int motionFactor7 = 0;
    int motionFactor8 = 0;
    int motionFactor9 = 0;
    int motionFactor10 = 0;
    int motionFactor11 = 0;
    int motionFactor12 = 0;
    double paperWidth = 1830;  // mm
    double platenWidth = 2200; // mm
    int rightMargin = 60;      // mm
    int lineWidth = 1;         // counted from 1
    // Offsets in groups of four by line quality: 1 to 4 draft, 5 to 8 normal, 9 to 12 best. The
    // pages carry 13 to 16 through unchanged.
    int Cartridge1 = 0;
    int Cartridge2 = 160;
    int Cartridge3 = 480;
    int Cartridge4 = 640;
    int Cartridge5 = 0;
    int Cartridge6 = 320;
    int Cartridge7 = 480;
    int Cartridge8 = 640;
    int Cartridge9 = 0;
    int Cartridge10 = 320;
    int Cartridge11 = 480;
    int Cartridge12 = 640;
    int Cartridge13 = 0;
    int Cartridge14 = 0;
    int Cartridge15 = 0;
    int Cartridge16 = 0;
    bool Enabled1 = true;
    bool Enabled2 = true;
    bool Enabled3 = false;
    bool Enabled4 = false;
    int scanningBu = 0;
    bool cleanNozzle = true;
    bool saveInk = false;
    int lineQuality = 1; // 0 draft, 1 normal, 2 best
    // Intended over actual length is the calibration of an axis; equal values give 1.
    double XIntendValue = 1000;
    double XActualValue = 1000;
    double YIntendValue = 1000;
    double YActualValue = 1000;
};

// The numbered fields of a parameter set (this one or the print-and-cut
// set), counted from 0: field N is at N - 1.
template <class Set>
auto& printStepOf(Set& s, int i)
{
    // The pointer type follows the first field, so a const set yields const references. i runs
    // from 0 to 3.
    decltype(&s.printStep1) const fields[] = {&s.printStep1, &s.printStep2, &s.printStep3, &s.printStep4};
    return *fields[i];
}

template <class Set>
auto& xStepOf(Set& s, int i)
{
    decltype(&s.XStep1) const fields[] = {&s.XStep1, &s.XStep2, &s.XStep3, &s.XStep4};
    return *fields[i];
}

template <class Set>
auto& motionFactorOf(Set& s, int i)
{
    // i runs from 0 to 11, so a caller holding a factor number passes that number minus one.
    decltype(&s.motionFactor1) const fields[] = {&s.motionFactor1,  &s.motionFactor2,  &s.motionFactor3,
                                                 &s.motionFactor4,  &s.motionFactor5,  &s.motionFactor6,
                                                 &s.motionFactor7,  &s.motionFactor8,  &s.motionFactor9,
                                                 &s.motionFactor10, &s.motionFactor11, &s.motionFactor12};
    return *fields[i];
}

template <class Set>
auto& cartridgeOf(Set& s, int i)
{
    decltype(&s.Cartridge1) const fields[] = {&s.Cartridge1,  &s.Cartridge2,  &s.Cartridge3,  &s.Cartridge4,
                                              &s.Cartridge5,  &s.Cartridge6,  &s.Cartridge7,  &s.Cartridge8,
                                              &s.Cartridge9,  &s.Cartridge10, &s.Cartridge11, &s.Cartridge12,
                                              &s.Cartridge13, &s.Cartridge14, &s.Cartridge15, &s.Cartridge16};
    return *fields[i];
}

template <class Set>
auto& enabledOf(Set& s, int i)
{
    decltype(&s.Enabled1) const fields[] = {&s.Enabled1, &s.Enabled2, &s.Enabled3, &s.Enabled4};
    return *fields[i];
}

} // namespace Plot
} // namespace ZanSystem
