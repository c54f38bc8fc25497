#pragma once

#include "BinaryPolyLineList.h"
#include "HpglAnalyzer.h"
#include "PlotShapeList.h"

#include <QPointF>

#include <atomic>
#include <mutex>
#include <vector>

namespace ZanSystem {

class PlotFontLib;
class PlotShape;

// Interprets the HPGL text of its analyser into float plot shapes, keeping
// the pen state of a plotter. Coordinates stay in plot units.
class HpglStreamExplainer : public HpglAnalyzer
{
public:
    HpglStreamExplainer();
    ~HpglStreamExplainer() override;

    void Initialize();
    void InitializeHPGLVariable();
    void Destroy();

    // Interprets the whole text and moves the shapes to the end of `out`.
    // False when the drawing passes the point limit: `out` then holds what
    // was drawn up to there, and the caller should refuse the file.
    bool Transform(PlotShapeList& out);

    short GetPenIndex() const { return m_pen; }
    short GetLineType() const { return m_lineType; }
    QPointF GetLabelDirection() const { return QPointF(m_dirRun, m_dirRise); }
    QPointF GetCharSize() const { return QPointF(m_charWidth, m_charHeight); }

    // Serial-stream mode: one thread feeds chunks, another takes the
    // polylines of each complete file.
    void ExplainerForCOM(unsigned char* bytes, int n);    // files start with IN
    void ExplainerForCOMCap(unsigned char* bytes, int n); // files framed by NUL and 0x01 runs
    void StartFile();
    void EndFile();
    void _ExIN();
    void EndPD();
    void CopyToFileBuffer();

    bool OutGetData();
    void OutFindFileStart();
    void OutGetNextData();
    void Out(CBinaryPolyLineList& target);
    int OutGetState() const { return m_outState; }
    void OutStartNewFile() { m_outState = 0; }
    double OutDataLen() const;
    long long OutGetLastDataArriveTime() const { return m_lastArrive; }
    bool InCheckIfNewFile();
    void OutSetClear(bool, long) {}

    // Line types of the file markers in the buffer; bit 0x8000 keeps
    // polylines from joining them.
    static constexpr short kFileStartMarker = -1;
    static constexpr short kFileEndMarker = -2;

protected:
    void _ExPU(const QString& cmd);
    void _ExPD(const QString& cmd);
    void _ExPA(const QString& cmd);
    void _ExPR(const QString& cmd);
    void _ExSP(const QString& cmd);
    void _ExLT(const QString& cmd);
    void _ExLB(const QString& cmd);
    void _ExSI(const QString& cmd);
    void _ExDI(const QString& cmd);
    void _ExAA(const QString& cmd);
    void _ExAR(const QString& cmd);
    void _ExCI(const QString& cmd);
    void _ExPG();

    void _PenLineTo(float x, float y);
    void _EndPD();
    void _ExAddPlotShape(PlotShape* shape);

private:
    void Arc(float cx, float cy, float sweepDegrees);
    // The label's glyph strokes, placed at the pen with the character cell
    // and direction.
    void LayoutLabel(const QString& text, PlotShape& shape);
    // Counts points against the drawing limit; false once it is passed.
    bool Spend(long long points);

    PlotFontLib* m_fontLib = nullptr; // glyph source of labels, not owned
    PlotShape* m_curShape = nullptr;
    PlotShapeList m_shapes;
    float m_chordScale = 1.0f;
    bool m_fileStarted = false;
    float m_maxX = 0;
    short m_pen = 1;
    bool m_penDown = false;
    short m_lineType = 1;
    bool m_relative = false;
    float m_x = 0;
    float m_y = 0;
    float m_charWidth = 0;
    float m_charHeight = 0;
    float m_dirRun = 1;
    float m_dirRise = 0;
    float m_pageOffsetX = 0;

    long long m_spent = 0;
    bool m_overLimit = false;
    std::vector<float> m_pairs; // the numbers of the pen command being run, kept for the next
    bool m_runningAsRead = false; // Transform runs each command as the reader gives it
    // The pairs of a pen command: those the reader kept, when it is the one just read.
    const std::vector<float>& PairsOf(const QString& cmd);

    // The drawing commands both modes share.
    void RunDrawing(int code, const QString& cmd);
    void Feed(const unsigned char* bytes, int n, bool capture);
    void RunStreamCommand(int code, const QString& cmd, bool capture);
    // Ends a file past the per-file limits and drops what it drew.
    void DropFile(const char* why);

    std::mutex m_mutex; // guards m_fileBuffer, m_outList's filling, the shapes' move
    CBinaryPolyLineList m_fileBuffer;
    std::atomic<long long> m_lastArrive{0}; // written by the feeder, read by the taker
    CBinaryPolyLineList m_outList;
    int m_outState = 0;
    long long m_fileChars = 0; // characters of the file being received
};

} // namespace ZanSystem
