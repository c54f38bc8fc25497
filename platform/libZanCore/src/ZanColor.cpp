#include "ZanColor.h"

#include <atomic>

namespace ZanSystem {

namespace {
std::atomic<bool> s_inverted{false};
// Perceived lightness (0..255) below which a background counts as dark.
constexpr int kDarkLightness = 128;
}

QColor ZanColor::chooseForegroundColor(const QColor& background)
{
    // No colour set: the view's default white background.
    if (!background.isValid())
        return QColor(Qt::black);
    // Rec. 601 luma weights.
    const int luma = (background.red() * 299 + background.green() * 587 + background.blue() * 114) / 1000;
    return luma < kDarkLightness ? QColor(Qt::white) : QColor(Qt::black);
}

void ZanColor::setInverted(bool inverted)
{
    s_inverted = inverted;
}

bool ZanColor::isInverted()
{
    return s_inverted;
}

} // namespace ZanSystem
