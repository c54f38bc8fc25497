#pragma once

#include <QColor>

namespace ZanSystem {

// Colours of drawn items; inverted when the scene background is dark.
class ZanColor
{
public:
    // White over dark colours, black over light ones.
    static QColor chooseForegroundColor(const QColor& background);
    static void setInverted(bool inverted);
    static bool isInverted();
};

} // namespace ZanSystem
