#pragma once

#include <QByteArray>
#include <QString>

namespace ZanSystem {

// Reader of the stroke font file: a shape font in the big-font layout.
class CHybFont
{
public:
    // The header terminator must start within this many bytes of the file.
    static constexpr int kHeaderSearchLimit = 500;

    bool LoadFont(const QString& path);
    // Bytes of the first shape with that code, or null; sets `length`.
    const char* indexOf(ushort code, int& length) const;
    const char* GetFirstShape(int& length, ushort& code);
    const char* GetNextShape(int& length, ushort& code);
    int GetExactNum() const;

    const QByteArray& content() const { return m_content; }
    void setContent(const QByteArray& content);

private:
    void GetFontInfo();
    // Entry `i` of the index when it lies inside the file.
    bool readEntry(int i, ushort& code, int& length, qint64& offset) const;
    bool usable(ushort code, int length, qint64 offset) const;

    QString m_fileName;
    QByteArray m_content;
    qint64 m_fileSize = 0;
    qint64 m_indexOffset = 0;
    int m_cursor = 0;
    int m_entryCount = 0;
    int m_rangeCount = 0;
};

} // namespace ZanSystem
