/*
 * Loads a font file into memory and finds shapes through its index, by code or by walking the
 * entries in order. GetFontInfo runs after each load, locates the header and sets the index
 * position, the counts and the walk's cursor. Lookup, walk and count then read entries through
 * readEntry, which checks the bounds. Returned shapes point into m_content, so they last until the
 * content is replaced.
 */
#include "HybFont.h"

#include <QFile>

namespace ZanSystem {

namespace {

constexpr int kEntrySize = 8;     // bytes: code, length, offset
constexpr int kHeaderFields = 9;  // bytes after H: terminator, word, N, R
constexpr int kRangeSize = 4;     // bytes per escape range

// Little-endian whatever the host; the caller must ensure that both bytes exist.
quint16 word16(const QByteArray& b, qint64 at)
{
    return quint16(uchar(b[int(at)])) | quint16(uchar(b[int(at + 1)]) << 8);
}

quint32 word32(const QByteArray& b, qint64 at)
{
    return quint32(word16(b, at)) | (quint32(word16(b, at + 2)) << 16);
}

} // namespace

bool CHybFont::LoadFont(const QString& path)
{
    m_content.clear();
    m_fileSize = 0;
    m_fileName = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_fileSize = file.size();
    m_content = file.readAll();
    GetFontInfo();
    // True means that bytes were read; a file without the header terminator also passes, with no
    // entries.
    return !m_content.isEmpty();
}

void CHybFont::setContent(const QByteArray& content)
{
    m_content = content;
    m_fileSize = content.size();
    GetFontInfo();
}

void CHybFont::GetFontInfo()
{
    // Cleared first, so that a missing header leaves an empty index.
    m_entryCount = 0;
    m_rangeCount = 0;
    m_indexOffset = 0;
    m_cursor = 0;
    m_fileSize = m_content.size();
    // Leaves room for the three bytes compared; a file under three bytes gives a negative limit
    // and the loop does not run.
    const int last = qMin<qint64>(kHeaderSearchLimit, m_fileSize) - 3;
    int h = -1;
    for (int i = 0; i <= last; ++i) {
        if (m_content[i] == '\x0D' && m_content[i + 1] == '\x0A' && m_content[i + 2] == '\x1A') {
            h = i;
            break;
        }
    }
    // A terminator at offset 0 is refused too, since no header text precedes it.
    if (h <= 0 || h + kHeaderFields > m_fileSize)
        return;
    m_entryCount = word16(m_content, h + 5);
    m_rangeCount = word16(m_content, h + 7);
    // With h = 20 and one range the index starts at 20 + 9 + 4 = 33.
    m_indexOffset = qint64(h) + kHeaderFields + qint64(kRangeSize) * m_rangeCount;
}

bool CHybFont::readEntry(int i, ushort& code, int& length, qint64& offset) const
{
    const qint64 at = m_indexOffset + qint64(i) * kEntrySize;
    if (i < 0 || i >= m_entryCount || at + kEntrySize > m_content.size())
        return false;
    code = word16(m_content, at);
    length = word16(m_content, at + 2);
    offset = word32(m_content, at + 4);
    return true;
}

bool CHybFont::usable(ushort code, int length, qint64 offset) const
{
    // The sum is 64-bit, so a large 32-bit offset cannot wrap past the check.
    return code != 0 && length != 0 && offset + length <= m_content.size();
}

const char* CHybFont::indexOf(ushort code, int& length) const
{
    if (m_content.isEmpty() || m_entryCount == 0)
        return nullptr;
    for (int i = 0; i < m_entryCount; ++i) {
        ushort c = 0;
        int len = 0;
        qint64 off = 0;
        if (!readEntry(i, c, len, off))
            return nullptr;
        if (c != code)
            continue;
        // The first entry with the code decides; a bad one ends the search, and `length` stays as
        // it was.
        if (len == 0 || off + len > m_content.size())
            return nullptr;
        length = len;
        return m_content.constData() + off;
    }
    return nullptr;
}

const char* CHybFont::GetFirstShape(int& length, ushort& code)
{
    m_cursor = 0;
    return GetNextShape(length, code);
}

const char* CHybFont::GetNextShape(int& length, ushort& code)
{
    while (m_cursor < m_entryCount) {
        ushort c = 0;
        int len = 0;
        qint64 off = 0;
        if (!readEntry(m_cursor, c, len, off)) {
            // Later calls then end at once instead of trying the same unreadable entry again.
            m_cursor = m_entryCount;
            return nullptr;
        }
        ++m_cursor;
        if (usable(c, len, off)) {
            length = len;
            code = c;
            return m_content.constData() + off;
        }
    }
    return nullptr;
}

int CHybFont::GetExactNum() const
{
    if (m_content.isEmpty())
        return 0;
    int n = 0;
    for (int i = 0; i < m_entryCount; ++i) {
        ushort c = 0;
        int len = 0;
        qint64 off = 0;
        if (!readEntry(i, c, len, off))
            break;
        if (usable(c, len, off))
            ++n;
    }
    return n;
}

} // namespace ZanSystem
