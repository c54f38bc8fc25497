#pragma once

#include <QColor>
#include <QSize>
#include <QString>

class QImage;

namespace ZanTest {

// Pixels of `image` that are not wholly transparent.
int visiblePixels(const QImage& image);
// Pixels of `image` whose colour is not `background`.
int pixelsUnlike(const QImage& image, const QColor& background);
// What is wrong with the picture at a resource path: empty when it decodes
// to a picture of `size` that draws something, and still does when an icon
// shrinks it to 16 and to 24 pixels; with `clearBackground` its top left
// pixel must be wholly transparent.
QString pictureFault(const QString& path, const QSize& size, bool clearBackground = true);

} // namespace ZanTest
