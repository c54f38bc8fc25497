#pragma once

#include <QImage>

namespace ZanSystem {

// Row-by-row byte access to an image of its own (a copy of the attached one,
// detached on the first write).
class CMyBitmap
{
public:
    CMyBitmap() = default;
    virtual ~CMyBitmap() = default;

    bool Attach(QImage* image);
    void Detach() {}

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    int GetWidthBytes();
    // Null outside rows 0..Height()-1 or without image data.
    uchar* GetLine(int row);

private:
    QImage m_image;
    int m_widthBytes = 0;
};

} // namespace ZanSystem
