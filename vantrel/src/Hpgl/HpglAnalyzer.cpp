/*
 * Splits HPGL text into single commands and returns each one's code with its text in a regular
 * form. The text comes from a string, from a file read block by block, or from chunks added by
 * AppendData. A scan finds the next mnemonic, then ReadCommand picks the reader for its numbers or
 * label. Readers answer 0 for complete, -1 for malformed and -2 for cut by the end of the text.
 * GetNextCode answers -2 by reading more of the file, while the COM methods report it in
 * m_lastResult. Both share m_text, m_pos and m_continueCode.
 */
#include "HpglAnalyzer.h"

#include "HpglConstants.h"

#include <QFile>
#include <QTextCodec>

#include <algorithm>

namespace ZanSystem {

namespace {

bool isSpace(ushort c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDigit(ushort c)
{
    return c >= '0' && c <= '9';
}

bool isUpper(ushort c)
{
    return c >= 'A' && c <= 'Z';
}

// The mnemonics recognised, the code of each and the mnemonic its command
// text starts with.
struct Mnemonic
{
    char first;
    char second;
    HpglAnalyzer::Code code;
    const char* text;
};

// The text differs from the two letters only for FR, which is handed on as "PD;" under its own
// code.
constexpr Mnemonic kMnemonics[] = {
    {'P', 'U', HpglAnalyzer::CodePU, "PU"}, {'P', 'D', HpglAnalyzer::CodePD, "PD"},
    {'P', 'A', HpglAnalyzer::CodePA, "PA"}, {'P', 'R', HpglAnalyzer::CodePR, "PR"},
    {'S', 'P', HpglAnalyzer::CodeSP, "SP"}, {'L', 'T', HpglAnalyzer::CodeLT, "LT"},
    {'L', 'B', HpglAnalyzer::CodeLB, "LB"}, {'D', 'T', HpglAnalyzer::CodeDT, "DT"},
    {'S', 'I', HpglAnalyzer::CodeSI, "SI"}, {'D', 'I', HpglAnalyzer::CodeDI, "DI"},
    {'C', 'P', HpglAnalyzer::CodeCP, "CP"}, {'S', 'L', HpglAnalyzer::CodeSL, "SL"},
    {'P', 'W', HpglAnalyzer::CodePW, "PW"}, {'A', 'A', HpglAnalyzer::CodeAA, "AA"},
    {'A', 'R', HpglAnalyzer::CodeAR, "AR"}, {'C', 'I', HpglAnalyzer::CodeCI, "CI"},
    {'I', 'N', HpglAnalyzer::CodeIN, "IN"}, {'P', 'G', HpglAnalyzer::CodePG, "PG"},
    {'D', 'F', HpglAnalyzer::CodeDF, "DF"}, {'F', 'R', HpglAnalyzer::CodeFR, "PD"},
};

const Mnemonic* mnemonicOf(ushort first, ushort second)
{
    for (const Mnemonic& m : kMnemonics) {
        if (first == ushort(m.first) && second == ushort(m.second))
            return &m;
    }
    return nullptr;
}

// The command text's mnemonic of a pen command (PU, PD, PA or PR).
const char* penMnemonic(int code)
{
    for (const Mnemonic& m : kMnemonics) {
        if (m.code == code)
            return m.text;
    }
    return "PR";
}

} // namespace

HpglAnalyzer::HpglAnalyzer()
    : m_labelTerminator(Hpgl::kEtx)
{
}

HpglAnalyzer::HpglAnalyzer(const QString& text)
    : m_labelTerminator(Hpgl::kEtx), m_length(text.size()), m_text(text)
{
}

HpglAnalyzer::~HpglAnalyzer() = default;

void HpglAnalyzer::Initialize()
{
    m_labelTerminator = Hpgl::kEtx;
    m_labelTerminatorPrinted = false;
    m_pos = 0;
    m_lastResult = 0;
    m_cmdStart = 0;
    m_length = 0;
    m_continueCode = 0;
    m_continuing = false;
    // Dropping the decoder also drops a half-received character, so the next stream does not begin
    // with it.
    m_decoder.reset();
    m_text.clear();
    m_source.reset();
    m_undecoded = QByteArray();
}

void HpglAnalyzer::Destroy()
{
    Initialize();
    m_text = QString();
}

// Only opens the file: m_source stays set while there is more to read, and LoadHpglFile or ReadOn
// fetch the blocks. On false, m_loadFailure holds the reason.
bool HpglAnalyzer::OpenHpglFile(const QString& path)
{
    m_text.clear();
    m_length = 0;
    m_continueCode = 0;
    m_undecoded.clear();
    m_sourceBytes = 0;
    m_sourceAtNul = false;
    m_source.reset(new QFile(path));
    if (!m_source->open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_source.reset();
        m_loadFailure = LoadCannotOpen;
        return false;
    }
    // A sequential device cannot tell its size in advance, so for it the limit is checked in
    // ReadBlock as the bytes arrive.
    if (!m_source->isSequential() && m_source->size() > Hpgl::kMaxFileBytes) {
        m_source.reset();
        m_loadFailure = LoadTooLarge;
        return false;
    }
    m_loadFailure = LoadOk;
    return true;
}

void HpglAnalyzer::ReadBlock()
{
    // Decoded a block at a time, so the file's bytes are never held whole
    // beside their text.
    QFile& file = *m_source;
    // Starts with the bytes the last block left undecoded; the new ones are read in behind them.
    QByteArray& bytes = m_undecoded;
    const int kept = bytes.size();
    bytes.resize(kept + Hpgl::kLoadBlockBytes);
    const qint64 n = file.read(bytes.data() + kept, Hpgl::kLoadBlockBytes);
    bytes.resize(kept + int(std::max<qint64>(n, 0)));
    // A stream is read on to its end: its size and read errors count even after a NUL.
    m_sourceBytes += std::max<qint64>(n, 0);
    const LoadFailure failure = m_sourceBytes > Hpgl::kMaxFileBytes                        ? LoadTooLarge
                                : n < 0 || file.error() != QFileDevice::NoError ? LoadReadError
                                                                                           : LoadOk;
    // Giving up the source also ends the loops in LoadHpglFile and ReadOn. Text decoded before the
    // failure stays in m_text.
    if (failure != LoadOk) {
        m_loadFailure = failure;
        m_source.reset();
        m_undecoded = QByteArray();
        return;
    }
    if (m_sourceAtNul) {
        bytes.clear();
    } else {
        // The kept bytes were searched with their own block, so the search starts behind them.
        const int nul = bytes.indexOf('\0', kept);
        if (nul >= 0) {
            bytes.truncate(nul);
            m_sourceAtNul = true;
        }
    }
    // With nothing more to decode, the remaining bytes need not be held back for a next block.
    const bool last = n == 0 || m_sourceAtNul;
    // Cut between two ASCII bytes: no character spans the cut, so each
    // side decodes as it would within the whole.
    int cut = bytes.size();
    if (!last) {
        // With "A", "B" and 0xD2 the cut steps back from 3 to 2 here and to 1 below: "A" is
        // decoded, while "B" and 0xD2 wait for the next block. If no two ASCII bytes stand
        // together, nothing is decoded yet.
        while (cut > 1 && (uchar(bytes[cut - 1]) >= 0x80 || uchar(bytes[cut - 2]) >= 0x80))
            --cut;
        if (cut <= 1)
            cut = 0;
        else
            --cut;
    }
    if (cut > 0) {
        m_text += QString::fromUtf8(bytes.constData(), cut);
        bytes.remove(0, cut);
    }
    m_length = m_text.size();
    // Reading no bytes means the end of the file, which a null m_source tells the callers.
    if (n == 0) {
        m_source.reset();
        m_undecoded = QByteArray();
    }
}

bool HpglAnalyzer::LoadHpglFile(const QString& path)
{
    if (!OpenHpglFile(path))
        return false;
    // UTF-8 never gives more 16-bit characters than bytes.
    if (!m_source->isSequential())
        m_text.reserve(int(m_source->size()));
    // ReadBlock clears m_source at the end and on failure, so the loop ends either way.
    while (m_source)
        ReadBlock();
    if (m_loadFailure != LoadOk) {
        m_text.clear();
        m_length = 0;
        return false;
    }
    return true;
}

// Drops the text before `keepFrom` and reads more behind the rest, so positions taken before the
// call no longer hold. If the file ends during the call the result is still true; the caller tries
// once more, and the next call returns false.
bool HpglAnalyzer::ReadOn(int keepFrom)
{
    if (!m_source)
        return false;
    m_text.remove(0, keepFrom);
    m_pos = 0;
    // As much again as is kept: a command cut by the end is read again at
    // most a few times, however long.
    const int want = std::max(Hpgl::kLoadBlockBytes, m_text.size());
    const int held = m_text.size();
    while (m_source && m_text.size() - held < want)
        ReadBlock();
    m_length = m_text.size();
    return true;
}

void HpglAnalyzer::LoadHpglText(const QString& text)
{
    // An open file is let go, or ReadOn would add its blocks to this text.
    m_source.reset();
    m_undecoded = QByteArray();
    m_text = text;
    m_length = m_text.size();
    m_continueCode = 0;
    m_loadFailure = LoadOk;
}

int HpglAnalyzer::GetFirstCode(QString& cmd, int& labelLength)
{
    // This is the front of the text still held. After LoadHpglFile that is the file's start, but
    // not once ReadOn has dropped text.
    m_pos = 0;
    m_continueCode = 0;
    return GetNextCode(cmd, labelLength);
}

int HpglAnalyzer::GetNextCode(QString& cmd, int& labelLength)
{
    for (;;) {
        cmd.truncate(0);  // keeps the buffer for the next command
        // Reading moves m_pos and clears m_continueCode, so both are remembered for reading a cut
        // command again from the same state.
        const int from = m_pos;
        const int continued = m_continueCode;
        int code;
        if (m_continueCode) {
            code = m_continueCode;
            m_continueCode = 0;
            cmd += QLatin1String(penMnemonic(code));
        } else {
            code = _GetCmdType(cmd);
        }
        if (code == CodeEnd) {
            // Of a file still being read, only the last character may start
            // a mnemonic with what follows.
            if (ReadOn(std::max(from, int(std::max<long long>(m_length - 1, 0)))))
                continue;
            return CodeEnd;
        }
        const int r = ReadCommand(code, cmd, labelLength);
        if (r == 0)
            return code;
        if (r == -2 && ReadOn(from)) {
            // Cut by the end of what is read so far: read again whole.
            m_continueCode = continued;
            continue;
        }
        // The range test needs the codes from CodePU to CodeLB to stay next to each other in the
        // enum.
        if (r == -2) {
            // Pen, SP, LT and LB commands cut by the end keep what they read.
            return code >= CodePU && code <= CodeLB ? code : CodeEnd;
        }
        // -1: drop the command and go on from where the reader stopped.
    }
}

int HpglAnalyzer::ReadCommand(int code, QString& cmd, int& labelLength)
{
    switch (code) {
    case CodePU: case CodePD: case CodePA: case CodePR: {
        const int r = _GetPUCmd(cmd);
        // _GetPUCmd raises only a flag, as it does not know which pen command it reads. The real
        // code is stored here, so that the rest of the pairs gets the same mnemonic.
        if (m_continueCode)
            m_continueCode = code;
        return r;
    }
    case CodeSP: return _GetSPCmd(cmd);
    case CodeLT: return _GetLTCmd(cmd);
    case CodeLB: return _GetLBCmd(cmd, labelLength);
    case CodeDT: return _GetDTCmd(cmd);
    case CodeSI: case CodeDI: case CodeCP: return _GetSIDICmd(cmd);
    case CodeSL: case CodePW: return _GetSLCmd(cmd);
    case CodeAA: case CodeAR: return _GetARAACmd(cmd);
    case CodeCI: return _GetCICmd(cmd);
    // These take no numbers, so the ";" completes them; whatever follows in the text is left to
    // the next scan.
    case CodeIN: case CodePG: case CodeDF: case CodeFR:
        cmd += QLatin1Char(';');
        return 0;
    case CodeFileEnd: case CodeFileStart:
        return 0;
    default:
        return -1;
    }
}

// Passes over characters that start no mnemonic, which also disposes of the ";" where the number
// readers stop. A match needs two characters, so a single one left at the end gives CodeEnd.
int HpglAnalyzer::_GetCmdType(QString& cmd)
{
    if (m_pos + 1LL >= m_length) {
        m_pos = int(m_length);
        return CodeEnd;
    }
    for (long long i = m_pos; i + 1 < m_length; ++i) {
        if (const int code = MatchAt(i, cmd))
            return code;
    }
    m_pos = int(m_length);
    return CodeEnd;
}

int HpglAnalyzer::MatchAt(long long i, QString& cmd)
{
    const QChar* t = m_text.constData();
    const ushort c = t[i].unicode();
    // A quick way out for characters that cannot match: the first letters in the table and the
    // lone U and D lie between A and U. A mnemonic starting beyond U would need a wider range.
    if (c < 'A' || c > 'U')
        return 0;
    const ushort n = t[i + 1].unicode();
    m_matchStart = int(i);
    if (const Mnemonic* m = mnemonicOf(c, n)) {
        cmd += QLatin1String(m->text);
        m_pos = int(i + 2);
        return m->code;
    }
    // A lone U is pen up, a lone D pen down.
    if ((c == 'U' || c == 'D') && !isUpper(n)) {
        // For "U10,20" only the U is consumed, so the reader starts at the "1". "UX" is no match,
        // because a capital follows.
        cmd += QLatin1String(c == 'U' ? "PU" : "PD");
        m_pos = int(i + 1);
        return c == 'U' ? CodePU : CodePD;
    }
    return 0;
}

// Works like _GetCmdType but also looks for runs of the characters 0 and 1. A run longer than
// kFrameRun is consumed whole and reported once, as CodeFileEnd for 0 and CodeFileStart for 1; a
// shorter one with other text behind it is skipped.
int HpglAnalyzer::_GetCmdTypeForCOMCap(QString& cmd)
{
    const QChar* t = m_text.constData();
    long long i = m_pos;
    while (i < m_length) {
        const ushort c = t[i].unicode();
        if (c == 0 || c == 1) {
            long long end = i;
            while (end < m_length && t[end].unicode() == c)
                ++end;
            if (end - i > kFrameRun) {
                m_pos = int(end);
                return c == 0 ? CodeFileEnd : CodeFileStart;
            }
            if (end >= m_length) {
                // A short run at the end may go on in the next chunk.
                m_pos = int(m_length);
                m_matchStart = int(i);
                return CodeEnd;
            }
            i = end;
            continue;
        }
        if (i + 1 >= m_length)
            break;
        if (const int code = MatchAt(i, cmd))
            return code;
        ++i;
    }
    // The last character is not consumed: it may start a mnemonic.
    m_matchStart = int(std::min<long long>(i, m_length));
    m_pos = int(m_length);
    return CodeEnd;
}

bool HpglAnalyzer::AppendData(const unsigned char* bytes, int n)
{
    // An empty chunk is no error and leaves the text and the decoder as they are.
    if (!bytes || n <= 0)
        return true;
    if (!m_decoder)
        m_decoder.reset(QTextCodec::codecForName("UTF-8")->makeDecoder());
    // The decoder keeps a sequence cut at the chunk's end for the next one.
    m_text += m_decoder->toUnicode(reinterpret_cast<const char*>(bytes), n);
    m_length = m_text.size();
    return true;
}

int HpglAnalyzer::GetFirstCodeForCOM(QString& cmd, int& labelLength)
{
    // Unlike GetFirstCode this keeps m_continueCode, so the rest of a split pen command is read
    // from position 0.
    m_pos = 0;
    return NextForCOM(cmd, labelLength, false);
}

int HpglAnalyzer::GetNextCodeForCOM(QString& cmd, int& labelLength)
{
    return NextForCOM(cmd, labelLength, false);
}

int HpglAnalyzer::GetFirstCodeForCOMCap(QString& cmd, int& labelLength)
{
    m_pos = 0;
    return NextForCOM(cmd, labelLength, true);
}

int HpglAnalyzer::GetNextCodeForCOMCap(QString& cmd, int& labelLength)
{
    return NextForCOM(cmd, labelLength, true);
}

// Never fetches text itself: a cut command is returned with its code and -2 in m_lastResult, which
// a caller must check before it uses `cmd`. m_cmdStart and m_pairStart then tell from where the
// text is still needed.
int HpglAnalyzer::NextForCOM(QString& cmd, int& labelLength, bool capture)
{
    m_lastResult = 0;
    for (;;) {
        cmd.truncate(0);
        int code;
        m_pairStart = -1;
        if (m_continueCode) {
            // The rest of a pen command whose first pairs already ran.
            code = m_continueCode;
            m_continueCode = 0;
            cmd += QLatin1String(penMnemonic(code));
            // The rest has no mnemonic in the text, so it starts where the last pair ended.
            m_cmdStart = m_pos;
            m_continuing = true;
        } else {
            const int from = m_pos;
            m_matchStart = -1;
            code = capture ? _GetCmdTypeForCOMCap(cmd) : _GetCmdType(cmd);
            m_continuing = false;
            if (code == CodeEnd) {
                // Keep from the first character not consumed, a lone
                // trailing letter included.
                if (m_matchStart < 0)
                    m_matchStart = int(std::min<long long>(std::max<long long>(from, m_length - 1), m_length));
                m_cmdStart = std::max(0, m_matchStart);
                m_lastResult = -2;
                return CodeEnd;
            }
            m_cmdStart = m_matchStart;
        }
        const int r = ReadCommand(code, cmd, labelLength);
        // A malformed command is dropped, and the scan goes on from where its reader left m_pos.
        if (r == -1)
            continue;
        m_lastResult = r;
        return code;
    }
}

// Appends the next number to `out` as it is written and leaves m_pos behind it. With `afterFirst`,
// one comma with blanks around it may come before the number. On -1 nothing is appended and m_pos
// stands on the character that cannot start a number.
int HpglAnalyzer::ReadNumber(QString& out, bool afterFirst, NumberKind kind)
{
    const QChar* t = m_text.constData();
    long long p = m_pos;
    if (afterFirst) {
        while (p < m_length && isSpace(t[p].unicode()))
            ++p;
        if (p < m_length && t[p] == QLatin1Char(','))
            ++p;
    }
    while (p < m_length && isSpace(t[p].unicode()))
        ++p;
    if (p >= m_length) {
        m_pos = int(m_length);
        return -2;
    }
    const ushort c = t[p].unicode();
    bool ok = isDigit(c);
    // A sign counts only as the first character, so "10-5" is read as two numbers, 10 and -5.
    if (kind != Unsigned && (c == '+' || c == '-'))
        ok = true;
    if (kind == Float && c == '.')
        ok = true;
    if (!ok) {
        m_pos = int(p);
        return -1;
    }
    const long long start = p;
    bool dot = c == '.';
    ++p;
    while (p < m_length) {
        const ushort d = t[p].unicode();
        if (isDigit(d)) {
            ++p;
        } else if (kind == Float && d == '.' && !dot) {
            // A second dot ends the number: "1.2.3" gives "1.2" and, on the next call, ".3".
            dot = true;
            ++p;
        } else {
            break;
        }
    }
    out.append(t + start, int(p - start));
    // A number that touches the end may go on in the next block: "12" could be the start of "123".
    // The result is -2 although the digits are already in `out`, so the callers decide whether to
    // cut them off again.
    if (p >= m_length) {
        m_pos = int(m_length);
        return -2;
    }
    m_pos = int(p);
    return 0;
}

int HpglAnalyzer::_GetUINTString(QString& out, bool afterFirst)
{
    return ReadNumber(out, afterFirst, Unsigned);
}

int HpglAnalyzer::_GetINTString(QString& out, bool afterFirst)
{
    return ReadNumber(out, afterFirst, Signed);
}

int HpglAnalyzer::_GetFloatString(QString& out, bool afterFirst)
{
    return ReadNumber(out, afterFirst, Float);
}

// Gathers x,y pairs as text in `cmd` and as numbers in m_cmdPairs. Half a pair is taken out again,
// so "PD10,20,30;" gives "PD10,20;", and a command without pairs is complete as "PU;".
int HpglAnalyzer::_GetPUCmd(QString& cmd)
{
    int r = 0;
    int pairs = 0;
    m_cmdPairs.clear();
    for (;;) {
        const int mark = cmd.size();
        // If the text ends within a pair, this is where that pair starts; the pairs before it are
        // already in `cmd`.
        m_pairStart = m_pos;
        // A comma is allowed even before the first number, because the rest of a split command
        // begins with the comma behind the last pair read.
        r = _GetFloatString(cmd, true);
        int yAt = 0;
        if (r == 0) {
            cmd += QLatin1Char(',');
            yAt = cmd.size();
            r = _GetFloatString(cmd, true);
        }
        if (r != 0) {
            cmd.truncate(mark);
            break;
        }
        m_cmdPairs.push_back(ParseNumber(cmd, mark));
        m_cmdPairs.push_back(ParseNumber(cmd, yAt));
        cmd += QLatin1Char(',');
        if (++pairs >= Hpgl::kMaxPairsPerCommand) {
            // The rest follows as a command of its own.
            m_continueCode = 1;
            break;
        }
    }
    if (cmd.endsWith(QLatin1Char(',')))
        cmd.chop(1);
    cmd += QLatin1Char(';');
    // A -1 here is only the normal end of the list, so it counts as complete.
    return r == -2 ? -2 : 0;
}

int HpglAnalyzer::_GetSPCmd(QString& cmd)
{
    // The number is optional: "SP;" is complete, so -1 is turned into 0 below.
    const int r = _GetUINTString(cmd, false);
    cmd += QLatin1Char(';');
    return r == -2 ? -2 : 0;
}

int HpglAnalyzer::_GetLTCmd(QString& cmd)
{
    int r = _GetINTString(cmd, false);
    // The comma is added before it is known whether another number follows. For "LT2,5;" one is
    // left behind the 5 and removed below.
    while (r == 0) {
        cmd += QLatin1Char(',');
        r = _GetINTString(cmd, true);
    }
    if (cmd.endsWith(QLatin1Char(',')))
        cmd.chop(1);
    cmd += QLatin1Char(';');
    return r == -2 ? -2 : 0;
}

int HpglAnalyzer::_GetLBCmd(QString& cmd, int& labelLength)
{
    const QChar term(m_labelTerminator);
    const int start = m_pos;
    const int at = m_text.indexOf(term, start);
    int count;
    int r;
    if (at >= 0 && at < m_length) {
        // With the text "LBAB" and its terminator, `start` is 2 and `at` is 4. The count is then
        // 2, m_pos becomes 5 and labelLength 3, the terminator included.
        count = at - start;
        m_pos = at + 1;
        r = 0;
    } else {
        count = int(m_length) - start;
        m_pos = int(m_length);
        r = -2;
    }
    // Longer labels are consumed whole but drawn only in part.
    count = std::min(count, Hpgl::kMaxLabelChars);
    cmd.append(m_text.constData() + start, count);
    cmd += term;
    labelLength = count + 1;
    return r;
}

// The members change only once the whole command has been read, so a cut or malformed one leaves
// the old terminator in force for the next label.
int HpglAnalyzer::_GetDTCmd(QString& cmd)
{
    if (m_pos >= m_length) {
        m_pos = int(m_length);
        return -2;
    }
    const QChar c = m_text.at(m_pos);
    if (c == QLatin1Char(';')) {
        cmd += QLatin1Char(';');
        ++m_pos;
        m_labelTerminator = Hpgl::kEtx;
        m_labelTerminatorPrinted = false;
        return 0;
    }
    // "DTc;" or HP-GL/2's "DTc,mode;": mode 0 prints the terminator, 1 (the
    // default) does not.
    int i = m_pos + 1;
    bool printed = false;
    if (i < m_length && m_text.at(i) == QLatin1Char(',')) {
        ++i;
        while (i < m_length && m_text.at(i) == QLatin1Char(' '))
            ++i;
        if (i < m_length && (m_text.at(i) == QLatin1Char('0') || m_text.at(i) == QLatin1Char('1'))) {
            printed = m_text.at(i) == QLatin1Char('0');
            ++i;
        } else if (i < m_length) {
            return -1;
        }
        while (i < m_length && m_text.at(i) == QLatin1Char(' '))
            ++i;
    }
    if (i >= m_length) {
        m_pos = int(m_length);
        return -2;
    }
    // m_pos has not moved yet, so after this -1 the scan resumes right behind the "DT".
    if (m_text.at(i) != QLatin1Char(';'))
        return -1;
    cmd += c;
    // Only a comma can have moved `i` beyond this point, and the mode is then written without
    // blanks: "DT*, 0 ;" becomes "DT*,0;".
    if (i > m_pos + 1)
        cmd += printed ? QStringLiteral(",0") : QStringLiteral(",1");
    cmd += QLatin1Char(';');
    m_labelTerminator = c.unicode();
    m_labelTerminatorPrinted = printed;
    m_pos = i + 1;
    return 0;
}

int HpglAnalyzer::ReadFloats(QString& cmd, int count)
{
    // Either the full count is read or `cmd` goes back to its mnemonic: "SI0.2;" has one number of
    // two, so nothing is added and the result is -1.
    const int mark = cmd.size();
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            cmd += QLatin1Char(',');
        const int r = _GetFloatString(cmd, i > 0);
        if (r != 0) {
            cmd.truncate(mark);
            return r;
        }
    }
    cmd += QLatin1Char(';');
    return 0;
}

int HpglAnalyzer::_GetSIDICmd(QString& cmd)
{
    return ReadFloats(cmd, 2);
}

int HpglAnalyzer::_GetSLCmd(QString& cmd)
{
    // The number is required here, unlike in _GetSPCmd: "SL;" gives -1 and is dropped.
    const int r = _GetFloatString(cmd, false);
    cmd += QLatin1Char(';');
    return r;
}

int HpglAnalyzer::_GetARAACmd(QString& cmd)
{
    // A fourth number is not read. "AA1,2,90,5;" gives "AA1,2,90;", and the next scan passes over
    // ",5;".
    return ReadFloats(cmd, 3);
}

int HpglAnalyzer::_GetCICmd(QString& cmd)
{
    int r = _GetFloatString(cmd, false);
    if (r != 0)
        return r;
    // Only the first number is required. For "CI50;" the comma added here is cut off again when no
    // second number is found.
    const int mark = cmd.size();
    cmd += QLatin1Char(',');
    r = _GetFloatString(cmd, true);
    if (r != 0)
        cmd.truncate(mark);
    cmd += QLatin1Char(';');
    return r == -2 ? -2 : 0;
}

// Reads a number with "." as its decimal point whatever the locale, and without exponents.
// "-12.75" gives a whole part of 12 and digits 75 over a scale of 100, so -12.75. Where no digits
// stand the result is 0, and `end` is where reading stopped.
float HpglAnalyzer::ParseNumber(const QString& s, int i, int* end)
{
    const int n = s.size();
    const QChar* t = s.constData();
    bool neg = false;
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        neg = t[i] == QLatin1Char('-');
        ++i;
    }
    // Beyond this the value is clamped anyway.
    constexpr double kSaturate = 1.0e30;
    double whole = 0;
    while (i < n && isDigit(t[i].unicode())) {
        if (whole < kSaturate)
            whole = whole * 10 + (t[i].unicode() - '0');
        ++i;
    }
    double frac = 0;
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        unsigned long long digits = 0;
        double scale = 1;
        int kept = 0;
        while (i < n && isDigit(t[i].unicode())) {
            // Seventeen digits fit in 64 bits. Further ones are ignored but still passed over, so
            // that `end` lies behind the whole number.
            if (kept < 17) {
                digits = digits * 10 + (t[i].unicode() - '0');
                scale *= 10;
                ++kept;
            }
            ++i;
        }
        frac = double(digits) / scale;
    }
    if (end)
        *end = i;
    double v = whole + frac;
    // Held before the sign is applied, so the limit is the same in both directions.
    v = std::min(v, double(Hpgl::kMaxCoordinate));
    return float(neg ? -v : v);
}

// Appends pairs to `out` without emptying it. "PA10,20;" adds 10 and 20, while an x without a y
// gets 0, so "PA5;" adds 5 and 0. Fewer than four characters give false.
bool HpglAnalyzer::GetFloatPair(const QString& cmd, std::vector<float>& out)
{
    const int n = cmd.size();
    if (n < 4)
        return false;
    const QChar* t = cmd.constData();
    // Past the next comma from `from`; a number holds none, so the search
    // goes on from its end.
    const auto afterComma = [t, n](int from) {
        while (from < n && t[from] != QLatin1Char(','))
            ++from;
        return from < n ? from + 1 : n;
    };
    int i = 2;
    while (i < n) {
        int end = i;
        const float x = ParseNumber(cmd, i, &end);
        // Stepping at least one character on keeps the loop moving where no number could be read.
        i = afterComma(std::max(i + 1, end));
        float y = 0.0f;
        if (i < n) {
            y = ParseNumber(cmd, i, &end);
            i = afterComma(std::max(i + 1, end));
        } else {
            i = n;
        }
        out.push_back(x);
        out.push_back(y);
    }
    return true;
}

// Adds the numbers behind the mnemonic to `out`, which is not emptied, and returns how many were
// added. "SI0.2,0.3;" adds two; an empty place between commas counts as 0, so later numbers keep
// their position.
int HpglAnalyzer::GetFloatParam(const QString& cmd, std::vector<float>& out)
{
    const int n = cmd.size();
    if (n <= 3)
        return 0;
    int count = 1;
    out.push_back(ParseNumber(cmd, 2));
    for (int i = 3; i < n; ++i) {
        const QChar c = cmd.at(i);
        if (c == QLatin1Char(';'))
            break;
        if (c == QLatin1Char(',') && i + 1 < n) {
            out.push_back(ParseNumber(cmd, i + 1));
            ++count;
        }
    }
    return count;
}

bool HpglAnalyzer::GetLastPair(const QString& cmd, float& x, float& y)
{
    const int n = cmd.size();
    if (n <= 3)
        return false;
    int comma = -1;
    // The search runs backwards from just before the last character, so it meets the comma between
    // the last x and y first. Without a comma the result is false and `x` and `y` stay untouched.
    for (int i = n - 2; i >= 1; --i) {
        if (cmd.at(i) == QLatin1Char(',')) {
            comma = i;
            break;
        }
    }
    if (comma < 0)
        return false;
    y = ParseNumber(cmd, comma + 1);
    int j = comma;
    // Steps back over the characters of a number to find where x starts. In "PD1,2,30,-4;" the
    // last comma gives y = -4, and going back over "30" gives x = 30.
    while (j > 0) {
        const ushort c = cmd.at(j - 1).unicode();
        if ((c >= '.' && c <= '9') || c == '-')
            --j;
        else
            break;
    }
    x = ParseNumber(cmd, j);
    return true;
}

} // namespace ZanSystem
