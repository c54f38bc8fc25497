#pragma once

#include <QString>

#include <vector>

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
    // Takes a text already in memory, as LoadHpglFile does a file's.
    void LoadHpglText(const QString& text);
    LoadFailure GetLoadFailure() const { return m_loadFailure; }

    int GetFirstCode(QString& cmd, int& labelLength);
    int GetNextCode(QString& cmd, int& labelLength);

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
    enum NumberKind { Unsigned, Signed, Float };
    int ReadNumber(QString& out, bool afterFirst, NumberKind kind);
    int ReadFloats(QString& cmd, int count);

    // A pen command longer than the per-command limit goes on in the next
    // call with this code.
    int m_continueCode = 0;
    LoadFailure m_loadFailure = LoadOk;
};

} // namespace ZanSystem
