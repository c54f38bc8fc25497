#include "MyBitmap.h"

namespace ZanSystem {

bool CMyBitmap::Attach(QImage* image)
{
    if (!image)
        return false;
    m_image = *image;
    m_widthBytes = 0;
    return true;
}

int CMyBitmap::GetWidthBytes()
{
    if (m_widthBytes == 0 && m_image.height() > 0)
        m_widthBytes = m_image.bytesPerLine();
    return m_widthBytes;
}

uchar* CMyBitmap::GetLine(int row)
{
    if (m_image.isNull() || row < 0 || row >= m_image.height())
        return nullptr;
    // bits() detaches a shared image, so the attached one never changes.
    uchar* data = m_image.bits();
    if (!data)
        return nullptr;
    return data + qsizetype(row) * GetWidthBytes();
}

} // namespace ZanSystem
