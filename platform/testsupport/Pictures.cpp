#include "Pictures.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace ZanTest {

int visiblePixels(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x)
            count += qAlpha(argb.pixel(x, y)) > 0;
    }
    return count;
}

int pixelsUnlike(const QImage& image, const QColor& background)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x)
            count += argb.pixel(x, y) != background.rgba();
    }
    return count;
}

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
        if (visiblePixels(QIcon(path).pixmap(side, side).toImage()) == 0)
            return path + QStringLiteral(" draws nothing at %1 pixels").arg(side);
    }
    return QString();
}

} // namespace ZanTest
