#pragma once

#include <QByteArray>
#include <QString>

#include <QTextDecoder>

#include <memory>
#include <vector>

class QFile;

namespace ZanSystem {

// Holds the text of one HPGL plot file and cuts it into commands: a code
// and a normalised command text (mnemonic, numbers separated by commas, ";").
class HpglAnalyzer
{
public:
    // The codes GetNextCode gives for the commands it hands on.
    enum Code : int {
        CodeEnd = -2, // end of the text
        CodePU = 1,
        CodePD = 2,
        CodePA = 3,
        CodePR = 4,
        CodeSP = 5,
        CodeLT = 6,
        CodeLB = 7,
        CodeDT = 8,
        CodeSI = 9,
        CodeDI = 10,
        CodeCP = 11,
        CodeSL = 12,
        CodePW = 13,
        CodeAA = 14,
        CodeAR = 15,
        CodeCI = 16,
        CodeIN = 17,
        CodePG = 18,
        CodeDF = 19,
        CodeFileEnd = 20,   // serial capture: a run of NUL
        CodeFileStart = 21, // serial capture: a run of 0x01
        CodeFR = 22 // handed on as "PD"
    };

    // Why LoadHpglFile failed.
    enum LoadFailure { LoadOk = 0, LoadCannotOpen, LoadTooLarge, LoadReadError };

    HpglAnalyzer();
    explicit HpglAnalyzer(const QString& text);
    virtual ~HpglAnalyzer();

    void Initialize();
    void Destroy();
    bool LoadHpglFile(const QString& path);
    // Opens a file to be read a block at a time while GetNextCode reaches
    // its end, so that its text is never held whole: the commands come out
    // as from LoadHpglFile. A read that fails on the way ends the text and
    // leaves its reason in GetLoadFailure(), as does a file that cannot be
    // opened or is too large (then false).
    bool OpenHpglFile(const QString& path);
    // Takes a text already in memory, as LoadHpglFile does a file's.
    void LoadHpglText(const QString& text);
    LoadFailure GetLoadFailure() const { return m_loadFailure; }

    int GetFirstCode(QString& cmd, int& labelLength);
    int GetNextCode(QString& cmd, int& labelLength);

    // Serial-stream scanning: m_lastResult is -2 when the text ran out, and
    // m_cmdStart tells where the text to keep for the next chunk begins.
    bool AppendData(const unsigned char* bytes, int n);
    int GetFirstCodeForCOM(QString& cmd, int& labelLength);
    int GetNextCodeForCOM(QString& cmd, int& labelLength);
    int GetFirstCodeForCOMCap(QString& cmd, int& labelLength);
    int GetNextCodeForCOMCap(QString& cmd, int& labelLength);

    static bool GetFloatPair(const QString& cmd, std::vector<float>& out);
    static int GetFloatParam(const QString& cmd, std::vector<float>& out);
    static bool GetLastPair(const QString& cmd, float& x, float& y);
    // The decimal number at `i`, clamped to the coordinate limit; `end`
    // receives the index after it.
    static float ParseNumber(const QString& s, int i, int* end = nullptr);

    unsigned short GetLabelTerminator() const { return m_labelTerminator; }
    // Whether a label draws its terminator (DT's mode 0).
    bool IsLabelTerminatorPrinted() const { return m_labelTerminatorPrinted; }

protected:
    int _GetCmdType(QString& cmd);
    int _GetCmdTypeForCOMCap(QString& cmd);
    int _GetPUCmd(QString& cmd);
    int _GetSPCmd(QString& cmd);
    int _GetLTCmd(QString& cmd);
    int _GetLBCmd(QString& cmd, int& labelLength);
    int _GetDTCmd(QString& cmd);
    int _GetSIDICmd(QString& cmd);
    int _GetSLCmd(QString& cmd);
    int _GetARAACmd(QString& cmd);
    int _GetCICmd(QString& cmd);

    int _GetUINTString(QString& out, bool afterFirst);
    int _GetINTString(QString& out, bool afterFirst);
    int _GetFloatString(QString& out, bool afterFirst);

    unsigned short m_labelTerminator;
    bool m_labelTerminatorPrinted = false;
    int m_pos = 0;
    int m_lastResult = 0;
    int m_cmdStart = 0;
    long long m_length = 0;
    QString m_text;

private:
    // Decodes the next block of the open file onto the text; at the end, or
    // on failure, the file is closed.
    void ReadBlock();
    // Drops the text before `keepFrom`, which becomes the position, and
    // reads on at least as much again; false when no file is open.
    bool ReadOn(int keepFrom);

    enum NumberKind { Unsigned, Signed, Float };
    int ReadNumber(QString& out, bool afterFirst, NumberKind kind);
    int ReadFloats(QString& cmd, int count);
    // The code of a mnemonic starting at `i`, or 0.
    int MatchAt(long long i, QString& cmd);
    // Reads the parameters of a command whose mnemonic is in `cmd`: 0 when
    // read whole, -2 when the text ran out, -1 when it is dropped.
    int ReadCommand(int code, QString& cmd, int& labelLength);
    int NextForCOM(QString& cmd, int& labelLength, bool capture);

protected:
    // A pen command longer than the per-command limit (or cut at a stream
    // chunk's end) goes on in the next call with this code.
    int m_continueCode = 0;
    // The pairs of the last pen command read, as GetFloatPair gives them of its text.
    std::vector<float> m_cmdPairs;
    static constexpr int kFrameRun = 7; // a longer run of NUL or 0x01 frames a captured file
    int m_matchStart = -1;  // where the last mnemonic (or short frame run) began
    int m_pairStart = -1;   // where the pen reader's last, unfinished pair began
    bool m_continuing = false; // the command goes on from a part already run
    std::unique_ptr<QTextDecoder> m_decoder;

private:

    LoadFailure m_loadFailure = LoadOk;
    std::unique_ptr<QFile> m_source; // the file being read, while open
    QByteArray m_undecoded;          // its bytes read but not yet decoded
    qint64 m_sourceBytes = 0;        // bytes read of it so far
    bool m_sourceAtNul = false;      // its text ended at a NUL byte
};

} // namespace ZanSystem
