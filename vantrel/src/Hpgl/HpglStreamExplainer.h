#pragma once

#include "HpglAnalyzer.h"
#include "PlotShapeList.h"

#include <QPointF>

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
};

} // namespace ZanSystem
