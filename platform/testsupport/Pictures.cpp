/*
 * Judges pictures by counting pixels: one shared loop applies a test to each pixel, and the fault
 * check builds on those counts.
 */
#include "Pictures.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace ZanTest {

namespace {

template <typename Counted>
int countPixels(const QImage& image, Counted counted)
{
    // A single format lets palette and premultiplied pictures be compared as plain ARGB values.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x)
            count += counted(argb.pixel(x, y));
    }
    return count;
}

} // namespace

int visiblePixels(const QImage& image)
{
    return countPixels(image, [](QRgb pixel) { return qAlpha(pixel) > 0; });
}

int pixelsUnlike(const QImage& image, const QColor& background)
{
    // The alpha is part of the comparison, so the same colour with another opacity counts as
    // unlike.
    const QRgb unlike = background.rgba();
    return countPixels(image, [unlike](QRgb pixel) { return pixel != unlike; });
}

// Returns the first fault found. The decode check has to come first, since the later pixel access
// needs a real image.
QString pictureFault(const QString& path, const QSize& size, bool clearBackground)
{
    const QImage image(path);
    if (image.isNull())
        return path + QStringLiteral(" does not decode");
    if (image.size() != size)
        return path + QStringLiteral(" is %1 x %2").arg(image.width()).arg(image.height());
    if (visiblePixels(image) == 0)
        return path + QStringLiteral(" draws nothing");
    if (clearBackground && qAlpha(image.pixel(0, 0)) != 0)
        return path + QStringLiteral(" has no clear background");
    for (int side : {16, 24}) {
        // A thin drawing can vanish when scaled down, even if it shows at full size.
        if (visiblePixels(QIcon(path).pixmap(side, side).toImage()) == 0)
            return path + QStringLiteral(" draws nothing at %1 pixels").arg(side);
    }
    return QString();
}

} // namespace ZanTest
