#pragma once

namespace ZanSystem {

// Scale and rotation of one SHP big-font transform.
struct Coff
{
    int xNum = 1;
    int xDen = 1;
    int yNum = 1;
    int yDen = 1;
    float cos = 1.0f; // not necessarily normalised
    float sin = 0.0f;
    int xSize = 50;   // reference width, output units
    int ySize = 50;   // reference height, output units
};

} // namespace ZanSystem
