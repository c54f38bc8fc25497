#pragma once

#include <QString>

#include <vector>

class QDataStream;
class QPainter;
class QRect;

namespace ZanSystem {

// Where the instruction walk of a CHPGLData stands.
struct CInstructionPos
{
    int index = 0;
};

// An HPGL text as a sequence of instructions, each ended by ";" (a label by
// its terminator and ";").
class CHPGLData
{
public:
    class CInstruction
    {
    public:
        CInstruction() = default;
        explicit CInstruction(const QString& text) : m_text(text) {}
        const QString& toString() const { return m_text; }
        int length() const { return m_text.size(); }
        QString GetInstructionCode() const { return m_text.left(2); }
        int TestCmdType() const;
        void GetInstructionField(std::vector<int>& out) const;
        void GetInstructionField(std::vector<float>& out) const;

    private:
        QString m_text;
    };

    // Where Optimize finds the SHP big font, under the program's folder.
    static const char* const kBigFontPath;
    static constexpr int kWideReference = 53947;   // 0xD2BB
    static constexpr int kNarrowReference = 65;     // "A"
    static constexpr int kWideWidth = 200;          // plot units
    static constexpr int kNarrowWidth = 180;        // plot units
    static constexpr int kReferenceHeight = 300;    // plot units

    CHPGLData() = default;
    virtual ~CHPGLData() = default;

    CHPGLData& operator=(const char* text);
    void SetData(const QString& text) { m_data = text; }
    const QString& toString() const { return m_data; }
    int length() const { return m_data.size(); }
    bool IsValid() const { return true; }
    QString GetHeaderData() const { return QString(); }

    CInstructionPos* GetFirstInstructionPos() const { return new CInstructionPos; }
    // Deletes `pos` (and sets it null) after the last instruction.
    CInstruction GetNextInstruction(CInstructionPos*& pos) const;

    bool MakeValid();
    bool Optimize();

    bool GetPictureBound(QRect& r, int zoom) const;
    void Render(QPainter* p, int x, int y, int w, int h) const;
    void Render(QPainter* p, const QRect& r) const;

private:
    // Optimize with the font at `fontPath`.
    void LabelsToStrokes(const QString& fontPath);

    QString m_data;
};

QDataStream& operator<<(QDataStream& s, const CHPGLData& data);
QDataStream& operator>>(QDataStream& s, CHPGLData& data);

} // namespace ZanSystem
