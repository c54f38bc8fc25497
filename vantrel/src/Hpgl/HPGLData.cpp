/*
 * Holds an HPGL text and steps through it one instruction at a time; label conversion, measuring
 * and painting are built on that walk. MakeValid rewrites raw text so that its instructions end
 * with ";", then hands it to Optimize, which replaces labels with pen strokes taken from a font.
 * Measuring and painting go to a CHPGLPicture made for the call, which walks the same text through
 * GetNextInstruction. A walk keeps a plain index into m_data, so the text must not change while
 * one is under way.
 */
#include "HPGLData.h"

#include "CommonTools.h"
#include "HPGLPicture.h"
#include "HpglAnalyzer.h"
#include "HpglConstants.h"
#include "Font/ShpFontLib.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QTextCodec>

#include <climits>
#include <cmath>

namespace ZanSystem {

const char* const CHPGLData::kBigFontPath = "Accessories/gbcbig-SHP.shp";

namespace {

constexpr char kEtx = char(Hpgl::kEtx);

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

// The leading decimal integer of `s` (0 when there is none).
int leadingInt(const QString& s)
{
    const QString t = s.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    // The value is capped at INT_MAX after each digit, so "3000000000" gives 2147483647 instead of
    // overflowing. Reading stops at the first character that is no digit: "10.6" gives 10.
    long long v = 0;
    for (; i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i)
        v = std::min<long long>(v * 10 + (t[i].unicode() - '0'), INT_MAX);
    return int(negative ? -v : v);
}

// The pieces between the mnemonic and the ";".
QStringList fieldTexts(const QString& text, bool skipLeadingComma)
{
    // Three characters or fewer hold no fields: "PU;" is just a mnemonic and its ";", while "SP1;"
    // has four and gives "1".
    if (text.size() <= 3)
        return QStringList();
    int from = 2;
    if (skipLeadingComma && text.at(2) == QLatin1Char(','))
        from = 3;
    int to = text.indexOf(QLatin1Char(';'), from);
    if (to < 0)
        to = text.size();
    // Empty pieces are dropped and later ones move up, so "PA1,,2;" gives two fields, "1" and "2".
    return text.mid(from, to - from).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// The label's characters as the big font numbers them: double-byte codes
// lead × 256 + trail.
std::vector<wchar_t> labelCodes(const QString& text)
{
    std::vector<wchar_t> codes;
    QTextCodec* codec = QTextCodec::codecForName("GBK");
    const QByteArray bytes = codec ? codec->fromUnicode(text) : text.toLatin1();
    for (int i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes[i]);
        // 0xD2 followed by 0xBB gives 210 × 256 + 187 = 53947, the value of kWideReference. A high
        // byte that ends the text has no partner and is pushed alone.
        if (c >= 0x80 && i + 1 < bytes.size()) {
            codes.push_back(wchar_t(c * 256 + uchar(bytes[i + 1])));
            ++i;
        } else if (c) {
            codes.push_back(wchar_t(c));
        }
    }
    // The list is passed on as a bare pointer and needs this closing zero; NUL bytes are left out
    // above so that they cannot end it early.
    codes.push_back(0);
    return codes;
}

} // namespace

int CHPGLData::CInstruction::TestCmdType() const
{
    // Characters are narrowed to char below, so wider ones are turned away first: U+0150 would
    // otherwise become 0x50 and pass for "P".
    if (m_text.size() < 2 || m_text[0].unicode() > 255 || m_text[1].unicode() > 255)
        return CommonTools::testHPGLCmdType("\0\0");
    const char code[3] = {char(m_text[0].unicode()), char(m_text[1].unicode()), 0};
    return CommonTools::testHPGLCmdType(code);
}

void CHPGLData::CInstruction::GetInstructionField(std::vector<int>& out) const
{
    // Emptied first, so a caller can reuse one vector for a whole walk.
    out.clear();
    for (const QString& piece : fieldTexts(m_text, true))
        out.push_back(leadingInt(piece));
}

void CHPGLData::CInstruction::GetInstructionField(std::vector<float>& out) const
{
    out.clear();
    for (const QString& piece : fieldTexts(m_text, false)) {
        const QString t = piece.trimmed();
        // A piece of blanks counts as 0 and keeps its place: "PA1, ,2;" gives 1, 0 and 2.
        out.push_back(t.isEmpty() ? 0.0f : HpglAnalyzer::ParseNumber(t, 0));
    }
}

CHPGLData& CHPGLData::operator=(const char* text)
{
    m_data = QString::fromUtf8(text ? text : "");
    return *this;
}

// Cuts out the instruction that starts at pos->index, its ending included, and moves the index
// past it. Callers loop while `pos` is not null; one that stops early must delete `pos` itself. A
// null `pos` or an index outside the text gives an empty instruction.
CHPGLData::CInstruction CHPGLData::GetNextInstruction(CInstructionPos*& pos) const
{
    if (!pos)
        return CInstruction();
    const int at = pos->index;
    if (at < 0 || at >= m_data.size()) {
        delete pos;
        pos = nullptr;
        return CInstruction();
    }
    int end = -1;
    const QString code = m_data.mid(at, 2);
    int unused = 0;
    if (code.size() == 2 && code[0].unicode() < 256 && code[1].unicode() < 256
        && CommonTools::testHPGLCmdBoundType(code.toLatin1().constData(), unused) == 2) {
        // Text of this kind may contain ";", so the end is sought at the ETX and taken one further
        // to include the ";" behind it. For "LBa;b" with the ETX at 5 and ";" at 6 the end is 6,
        // where a plain search would stop at 3.
        const int etx = m_data.indexOf(QChar(kEtx), at + 2);
        if (etx >= 0)
            end = std::min(etx + 1, m_data.size() - 1);
    }
    if (end < 0)
        end = m_data.indexOf(QLatin1Char(';'), at);
    if (end < 0)
        end = m_data.size() - 1;
    const CInstruction ins(m_data.mid(at, end - at + 1));
    // The walk is over once no ";" remains, so a tail without one is not returned: "PU;PA1,2"
    // gives only "PU;".
    if (m_data.indexOf(QLatin1Char(';'), end + 1) < 0) {
        delete pos;
        pos = nullptr;
    } else {
        pos->index = end + 1;
    }
    return ins;
}

// Copies the text through a small state machine in which `kind` is the bound type of the
// instruction being read. When the last visible character is not ";", the result is false and the
// data stays as it was.
bool CHPGLData::MakeValid()
{
    int last = m_data.size() - 1;
    while (last >= 0 && m_data[last].unicode() <= ' ')
        --last;
    if (last < 0 || m_data[last] != QLatin1Char(';'))
        return false;
    const QByteArray in = m_data.left(last).toLatin1(); // the final ";" is not read
    QByteArray out;
    out.reserve(in.size() * 2 + 1);
    char terminator = kEtx;
    int kind = 0; // 0: outside an instruction
    int i = 0;
    while (i < in.size()) {
        const char c = in[i];
        if (kind == 0) {
            // Between instructions, whatever does not start a pair of capitals is dropped, old
            // separators and line ends included.
            if (i + 1 < in.size() && isUpper(c) && isUpper(in[i + 1])) {
                int unused = 0;
                kind = CommonTools::testHPGLCmdBoundType(in.constData() + i, unused);
                out += c;
                out += in[i + 1];
                i += 2;
            } else {
                ++i;
            }
            continue;
        }
        switch (kind) {
        // With both mnemonics of this kind, "PA10,20PD30,40;" becomes "PA10,20;PD30,40;": the
        // second P ends the first number list.
        case 1:
            if (c == ' ' || c == '+' || c == ',' || c == '-' || c == '.' || (c >= '0' && c <= '9')) {
                out += c;
                ++i;
            } else {
                out += ';'; // the character is looked at again outside
                kind = 0;
            }
            break;
        // A ";" met before the terminator in force is copied as part of the text.
        case 2:
            out += c;
            ++i;
            if (c == terminator) {
                out += ';';
                kind = 0;
            }
            break;
        case 3:
            out += c;
            out += ';';
            ++i;
            kind = 0;
            break;
        case 4:
            out += c;
            ++i;
            // An immediate ";" brings back ETX as the terminator; another character becomes the
            // terminator for the kind 2 instructions that follow.
            if (c == ';') {
                terminator = kEtx;
            } else {
                terminator = c;
                // "DTc,0" prints the terminator, "DTc,1" does not: the mode stays.
                if (i + 1 < in.size() && in[i] == ',' && (in[i + 1] == '0' || in[i + 1] == '1')) {
                    out += in.mid(i, 2);
                    i += 2;
                }
                out += ';';
            }
            kind = 0;
            break;
        default: // a letter pair not in the list: up to its ";"
            out += c;
            ++i;
            if (c == ';')
                kind = 0;
            break;
        }
    }
    if (!out.endsWith(';'))
        out += ';';
    m_data = QString::fromLatin1(out);
    Optimize();
    return true;
}

bool CHPGLData::Optimize()
{
    // The font is loaded only when "LB" occurs somewhere in the text.
    if (!m_data.contains(QLatin1String("LB")))
        return true;
    LabelsToStrokes(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kBigFontPath));
    return true;
}

// Follows the plot's state in x, y, `absolute` and the font's size and angle, copies other
// instructions unchanged and puts strokes in place of labels. The result is gathered in `out` and
// stored only at the end, because the walk still reads m_data.
void CHPGLData::LabelsToStrokes(const QString& fontPath)
{
    CShpFontLib font;
    font.LoadFont(fontPath.toLocal8Bit().constData());
    font.SetCancaoChar(wchar_t(kWideReference), kWideWidth, kReferenceHeight);
    font.SetCancaoCharE(wchar_t(kNarrowReference), kNarrowWidth, kReferenceHeight);
    QString out;
    double x = 0;
    double y = 0;
    bool absolute = true;
    std::vector<float> f;
    CInstructionPos* pos = GetFirstInstructionPos();
    while (pos) {
        const CInstruction ins = GetNextInstruction(pos);
        const int type = ins.TestCmdType();
        ins.GetInstructionField(f);
        const size_t pairs = f.size() / 2;
        switch (type) {
        case 0: case 1: case 2: case 3: {
            if (type == 2)
                absolute = true;
            else if (type == 3)
                absolute = false;
            // Only the last pair matters in absolute mode, while relative pairs add up: from
            // 100,100 the pairs 10,0 and 5,5 lead to 115,105.
            if (absolute && pairs > 0) {
                x = f[2 * pairs - 2];
                y = f[2 * pairs - 1];
            } else if (!absolute) {
                for (size_t k = 0; k < pairs; ++k) {
                    x += f[2 * k];
                    y += f[2 * k + 1];
                }
            }
            break;
        }
        case 5:
            if (pairs > 0) {
                // Bounded before the cast, since converting a value outside the range of int is
                // undefined.
                const int w = int(qBound(-1.0e6, f[0] * Hpgl::kUnitsPerCm, 1.0e6));
                const int h = int(qBound(-1.0e6, f[1] * Hpgl::kUnitsPerCm, 1.0e6));
                font.SetCancaoChar(wchar_t(kWideReference), w, h);
                font.SetCancaoCharE(wchar_t(kNarrowReference), w, h);
            }
            break;
        case 7:
            if (pairs > 0)
                font.SetAngle(f[0], f[1]);
            break;
        default:
            break;
        }
        if (type != 6) {
            out += ins.toString();
            continue;
        }
        // The label without mnemonic, terminator and ";".
        QString text = ins.toString().mid(2);
        // The ";" goes first and then the terminator, so "LBAB", ETX and ";" leave "AB".
        if (text.endsWith(QLatin1Char(';')))
            text.chop(1);
        if (!text.isEmpty())
            text.chop(1);
        const std::vector<wchar_t> codes = labelCodes(text);
        const int lx = int(qBound(-2.0e9, x, 2.0e9));
        const int ly = int(qBound(-2.0e9, y, 2.0e9));
        if (!absolute)
            out += QLatin1String("PA;");
        font.OConvertToHPGlCmd(out, lx, ly, codes.data(), false);
        if (!absolute) {
            // Back to the label's place, so that the relative moves after it
            // start where they would have.
            out += QStringLiteral("PU%1,%2;PR;").arg(lx).arg(ly);
        }
    }
    m_data = out;
}

bool CHPGLData::GetPictureBound(QRect& r, int zoom) const
{
    // A fresh picture for each call carries no pen, position or bound over from an earlier one.
    CHPGLPicture picture;
    return picture.GetBound(*this, r, zoom);
}

void CHPGLData::Render(QPainter* p, int x, int y, int w, int h) const
{
    CHPGLPicture picture;
    picture.Render(*this, p, x, y, w, h);
}

void CHPGLData::Render(QPainter* p, const QRect& r) const
{
    Render(p, r.left(), r.top(), r.width(), r.height());
}

QDataStream& operator<<(QDataStream& s, const CHPGLData& data)
{
    s << data.toString() << quint32(data.length());
    return s;
}

QDataStream& operator>>(QDataStream& s, CHPGLData& data)
{
    // Without a device the data keeps its text; otherwise the device is read to its end and the
    // text stops at the first NUL.
    if (QIODevice* device = s.device()) {
        QByteArray bytes = device->readAll();
        const int nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        data.SetData(QString::fromUtf8(bytes));
    }
    return s;
}

} // namespace ZanSystem
