/*
 * Runs HPGL commands against a pen state (position, pen, line type, relative mode, label size) and
 * turns them into shapes. Transform does this for a whole text and hands the shapes to the caller.
 * In stream mode Feed takes chunks of bytes, keeps the unfinished tail for the next one, and
 * passes finished shapes from m_shapes to m_fileBuffer, with marker entries around each file;
 * OutGetData and Out then carry them through m_outList to the taker. m_fileBuffer is the meeting
 * point of both sides and is used under m_mutex. A point budget, counted by Spend, ends drawings
 * that grow too large.
 */
#include "HpglStreamExplainer.h"

#include "2dVector.h"
#include "HpglConstants.h"
#include "Font/PlotChar.h"
#include "Font/PlotFontLib.h"
#include "PlotShape.h"

#include <QDebug>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <limits>

namespace ZanSystem {

namespace {

// Relative moves add up, so each sum is brought back into range: 9.0e8 plus 2.0e8 gives 1.0e9.
float clampCoord(float v)
{
    return std::max(-Hpgl::kMaxCoordinate, std::min(Hpgl::kMaxCoordinate, v));
}

// The leading integer after the mnemonic; false when it does not fit a short.
bool leadingShort(const QString& cmd, short& out)
{
    // Starts behind the two letters of the mnemonic. Without a digit the value is 0, so callers
    // test for a missing number themselves.
    int i = 2;
    const int n = cmd.size();
    bool neg = false;
    if (i < n && (cmd.at(i) == QLatin1Char('-') || cmd.at(i) == QLatin1Char('+'))) {
        neg = cmd.at(i) == QLatin1Char('-');
        ++i;
    }
    long long v = 0;
    // isDigit() also accepts digits of other scripts, whose code minus '0' would be no digit
    // value; hence the ASCII test.
    for (; i < n && cmd.at(i).isDigit() && cmd.at(i).unicode() < 128; ++i) {
        v = v * 10 + (cmd.at(i).unicode() - '0');
        // Stops long before v could overflow, however many digits follow. The exact range is
        // tested below: "SP40000;" passes here but fails there, as a short ends at 32767.
        if (v > 100000)
            return false;
    }
    if (neg)
        v = -v;
    if (v < std::numeric_limits<short>::min() || v > std::numeric_limits<short>::max())
        return false;
    out = short(v);
    return true;
}

} // namespace

HpglStreamExplainer::HpglStreamExplainer()
{
    Initialize();
}

HpglStreamExplainer::~HpglStreamExplainer()
{
    Destroy();
    m_shapes.DeleteAll();
}

void HpglStreamExplainer::Initialize()
{
    InitializeHPGLVariable();
    m_fontLib = &PlotFontLib::instance(); // loads the stroke font once per process
    delete m_curShape;
    m_curShape = nullptr;
    m_chordScale = 1.0f;
    m_fileStarted = false;
    HpglAnalyzer::Initialize();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fileBuffer.Clear();
    m_outList.Clear();
    m_lastArrive = (long long)clock();
    m_outState = 0;
    m_fileChars = 0;
}

// Puts back what belongs to one drawing, including the budget, so that each file of a stream
// starts with a full one. The chord scale is not part of it.
void HpglStreamExplainer::InitializeHPGLVariable()
{
    m_labelTerminator = Hpgl::kEtx;
    m_labelTerminatorPrinted = false;
    m_pen = 1;
    m_penDown = false;
    m_lineType = 1;
    m_relative = false;
    m_x = 0;
    m_y = 0;
    m_charWidth = Hpgl::kDefaultCharWidth;
    m_charHeight = Hpgl::kDefaultCharHeight;
    m_dirRun = 1;
    m_dirRise = 0;
    m_maxX = 0;
    m_pageOffsetX = 0;
    m_spent = 0;
    m_overLimit = false;
}

void HpglStreamExplainer::Destroy()
{
    delete m_curShape;
    m_curShape = nullptr;
    HpglAnalyzer::Destroy();
}

// Once the limit is passed m_overLimit stays set until the next drawing, and the loops that test
// it stop. Each shape costs 16 points on top of its own, so 2500000 shapes would use up the
// 40000000 by themselves.
bool HpglStreamExplainer::Spend(long long points)
{
    m_spent += points;
    if (m_spent > Hpgl::kMaxDrawingPoints)
        m_overLimit = true;
    return !m_overLimit;
}

void HpglStreamExplainer::RunDrawing(int code, const QString& cmd)
{
    switch (code) {
    case CodePU: _ExPU(cmd); break;
    case CodePD: _ExPD(cmd); break;
    case CodePA: _ExPA(cmd); break;
    case CodePR: _ExPR(cmd); break;
    case CodeSP: _ExSP(cmd); break;
    case CodeLB: _ExLB(cmd); break;
    case CodeSI: _ExSI(cmd); break;
    case CodeDI: _ExDI(cmd); break;
    case CodeAA: _ExAA(cmd); break;
    case CodeAR: _ExAR(cmd); break;
    case CodeCI: _ExCI(cmd); break;
    case CodePG:
    case CodeFR: _ExPG(); break;
    default: break;
    }
}

bool HpglStreamExplainer::Transform(PlotShapeList& out)
{
    // Must come before the first GetFirstCode: the reader applies DT while reading, and a later
    // reset would undo the terminator it had set.
    InitializeHPGLVariable();
    QString cmd;
    int labelLength = 0;
    // While this guard lives, PairsOf takes the pairs the reader has already parsed. Its
    // destructor clears the flag even when a command throws, so that stream mode never picks up
    // stale pairs.
    struct AsRead
    {
        bool& running;
        explicit AsRead(bool& r) : running(r) { running = true; }
        ~AsRead() { running = false; }
    } asRead(m_runningAsRead);
    for (int code = GetFirstCode(cmd, labelLength); code != CodeEnd && !m_overLimit;
         code = GetNextCode(cmd, labelLength)) {
        if (code == CodeLT)
            _ExLT(cmd);
        else
            RunDrawing(code, cmd); // DT was applied by the reader; CP, SL, PW, IN, DF do nothing here
    }
    // No later command ends the last line, so it is added here; a shape of fewer than two points
    // draws nothing and is deleted.
    if (m_curShape) {
        if (m_curShape->GetTolPtNum() < 2)
            delete m_curShape;
        else
            _ExAddPlotShape(m_curShape);
        m_curShape = nullptr;
    }
    out.Append(&m_shapes);
    out.CalArea(false);
    return !m_overLimit;
}

// Takes over the shape. The page offset is added here and not to the pen position, so m_maxX is
// measured across all pages: if page one reaches x = 1000, a point at 200 on page two lands at
// 1200, and a third page would start at 1200.
void HpglStreamExplainer::_ExAddPlotShape(PlotShape* shape)
{
    shape->FreeUsedSpace();
    if (m_pageOffsetX != 0)
        shape->Move(m_pageOffsetX, 0);
    const CArea& a = shape->CalArea();
    if (a.right > m_maxX)
        m_maxX = float(a.right);
    m_shapes.AddTail(shape);
    Spend(Hpgl::kShapeCostPoints);
}

void HpglStreamExplainer::_EndPD()
{
    if (m_curShape && m_curShape->GetTolPtNum() > 1) {
        _ExAddPlotShape(m_curShape);
        m_curShape = nullptr;
    }
}

// A line to where the pen already is adds nothing. Lifting the pen does not end a shape; that is
// found out here, by comparing its last point with the pen position. After a line to (100,50),
// PU200,0 and PD300,0 start a new shape from (200,0), while PU and PD on the spot go on with the
// old one.
void HpglStreamExplainer::_PenLineTo(float x, float y)
{
    if (x == m_x && y == m_y)
        return;
    // Equal points are near points: the fuzzy comparison only for the others.
    const PlotPoint* last = m_curShape ? m_curShape->LastPoint() : nullptr;
    if (last && ((last->x == m_x && last->y == m_y) || QPointF(last->x, last->y) == QPointF(m_x, m_y))) {
        m_curShape->AddPointAtLastPl(x, y);
        Spend(1);
    } else {
        if (m_curShape && m_curShape->GetTolPtNum() > 0) {
            // The pen was lifted and moved in between.
            if (m_curShape->GetTolPtNum() <= 1)
                delete m_curShape;
            else
                _ExAddPlotShape(m_curShape);
            m_curShape = nullptr;
        }
        if (!m_curShape)
            m_curShape = new PlotShape(this);
        m_curShape->AddPointAtLastPl(m_x, m_y);
        m_curShape->AddPointAtLastPl(x, y);
        Spend(2);
    }
    m_x = x;
    m_y = y;
}

// The reference holds until the next command is read or the next call, as both results are reused
// members.
const std::vector<float>& HpglStreamExplainer::PairsOf(const QString& cmd)
{
    if (m_runningAsRead)
        return m_cmdPairs;
    m_pairs.clear();
    GetFloatPair(cmd, m_pairs);
    return m_pairs;
}

void HpglStreamExplainer::_ExPU(const QString& cmd)
{
    m_penDown = false;
    if (m_relative) {
        // Relative pairs build on each other, so all of them count: PU10,0,10,5 from (0,0) ends at
        // (20,5). In absolute mode the last pair alone decides. A single number left over at the
        // end is ignored.
        const std::vector<float>& pairs = PairsOf(cmd);
        for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
            m_x = clampCoord(m_x + pairs[i]);
            m_y = clampCoord(m_y + pairs[i + 1]);
        }
    } else {
        float x, y;
        if (GetLastPair(cmd, x, y)) {
            m_x = x;
            m_y = y;
        }
    }
}

void HpglStreamExplainer::_ExPD(const QString& cmd)
{
    m_penDown = true;
    const std::vector<float>& pairs = PairsOf(cmd);
    for (size_t i = 0; i + 1 < pairs.size() && !m_overLimit; i += 2) {
        if (m_relative)
            _PenLineTo(clampCoord(m_x + pairs[i]), clampCoord(m_y + pairs[i + 1]));
        else
            _PenLineTo(pairs[i], pairs[i + 1]);
    }
}

// PA and PR set the mode for later PU and PD commands too; their own pairs draw or move depending
// on whether the pen is down.
void HpglStreamExplainer::_ExPA(const QString& cmd)
{
    m_relative = false;
    if (m_penDown)
        _ExPD(cmd);
    else
        _ExPU(cmd);
}

void HpglStreamExplainer::_ExPR(const QString& cmd)
{
    m_relative = true;
    if (m_penDown)
        _ExPD(cmd);
    else
        _ExPU(cmd);
}

void HpglStreamExplainer::_ExSP(const QString& cmd)
{
    short pen;
    // A pen number that does not fit is ignored, not wrapped.
    if (cmd.size() <= 3 || !leadingShort(cmd, pen))
        return;
    if (pen != m_pen) {
        // The open line is ended before the pen changes, so that no shape holds lines of two pens.
        // _ExLT does the same for line types.
        _EndPD();
        m_pen = pen;
    }
}

void HpglStreamExplainer::_ExLT(const QString& cmd)
{
    // Unlike SP, an LT without a number has a meaning here: "LT;" sets line type 1.
    short type = 1;
    if (cmd.size() > 3 && !leadingShort(cmd, type))
        return;
    if (type != m_lineType) {
        _EndPD();
        m_lineType = type;
    }
}

void HpglStreamExplainer::_ExSI(const QString& cmd)
{
    float w, h;
    if (GetLastPair(cmd, w, h)) {
        m_charWidth = w;
        m_charHeight = h;
    }
}

void HpglStreamExplainer::_ExDI(const QString& cmd)
{
    float run, rise;
    if (!GetLastPair(cmd, run, rise))
        return;
    // DI0,0 has no direction: the labels keep the one they had.
    if (run == 0 && rise == 0)
        return;
    m_dirRun = run;
    m_dirRise = rise;
}

// Draws around the pen position, which stays where it is.
void HpglStreamExplainer::_ExCI(const QString& cmd)
{
    std::vector<float> params;
    if (GetFloatParam(cmd, params) < 1)
        return;
    const float r = params[0];
    if (!(r > 0))
        return;
    const double quarter = M_PI / 2;
    // Rounding down and adding one keeps each chord at or below the chord length. For r = 400 a
    // chord of 40 spans 0.1 rad, a quarter gives 15.7, so n is 16 and the circle has 64 chords.
    // The limit is applied while the value is still a double, because a huge one would not fit an
    // int.
    const double d = std::trunc(quarter / ((Hpgl::kChordLength * m_chordScale) / r));
    const int n = int(std::min(d, double(Hpgl::kMaxChordsPerQuarter - 1))) + 1;
    if (!Spend(4LL * n + 1))
        return;
    const float step = float(quarter / n);
    PlotShape* shape = new PlotShape();
    shape->AddPointAtLastPl(m_x + r, m_y);
    float a = step;
    for (int i = 1; i < 4 * n; ++i) {
        shape->AddPointAtLastPl(float(m_x + r * std::cos(a)), float(m_y + r * std::sin(a)));
        a += step;
    }
    // The starting point is repeated exactly, not computed, so that rounding in the summed angle
    // cannot leave the circle open.
    shape->AddPointAtLastPl(m_x + r, m_y);
    _ExAddPlotShape(shape);
}

void HpglStreamExplainer::_ExAA(const QString& cmd)
{
    std::vector<float> params;
    if (GetFloatParam(cmd, params) <= 2)
        return;
    Arc(params[0], params[1], params[2]);
}

void HpglStreamExplainer::_ExAR(const QString& cmd)
{
    std::vector<float> params;
    if (GetFloatParam(cmd, params) <= 2)
        return;
    Arc(clampCoord(m_x + params[0]), clampCoord(m_y + params[1]), params[2]);
}

// Starts at the pen, which also gives the radius, and leaves the pen at the arc's end. The chord
// count comes from the absolute sweep while the step keeps its sign, so a negative angle turns the
// other way. With r = 400 and 90 degrees, n is 16 and each step about 0.098 rad.
void HpglStreamExplainer::Arc(float cx, float cy, float sweepDegrees)
{
    const float r = float(std::hypot(double(m_x) - cx, double(m_y) - cy));
    const float sweep = float(sweepDegrees * M_PI / 180.0);
    const float perChord = (Hpgl::kChordLength * m_chordScale) / r;
    const float chords = std::fabs(sweep) / perChord;
    // Huge sweeps keep their angle but not their chord count.
    const int n = int(std::min(std::trunc(chords), float(Hpgl::kMaxArcChords - 1))) + 1;
    if (!Spend(n + 1LL))
        return;
    const float step = sweep / n;
    PlotShape* shape = new PlotShape(this);
    shape->AddPointAtLastPl(m_x, m_y);
    double a = C2dVector(double(m_x) - cx, double(m_y) - cy).Angle() + step;
    for (int i = 1; i <= n; ++i) {
        m_x = float(cx + r * std::cos(a));
        m_y = float(cy + r * std::sin(a));
        shape->AddPointAtLastPl(m_x, m_y);
        a += step;
    }
    _ExAddPlotShape(shape);
}

// Does without _ExAddPlotShape because a label without strokes must not change m_maxX; hence it
// does the page move and the spending itself. The pen stays at the label's start.
void HpglStreamExplainer::_ExLB(const QString& cmd)
{
    PlotShape* shape = new PlotShape();
    // The reader ends every label with its terminator; a terminator set by
    // DT may be printable, and plotters draw it only in DT's mode 0.
    QString text = cmd.mid(2);
    if (!IsLabelTerminatorPrinted())
        text.chop(1);
    LayoutLabel(text, *shape);
    // Moved before its area is taken, so that an empty label keeps an
    // empty area.
    if (m_pageOffsetX != 0)
        shape->Move(m_pageOffsetX, 0);
    const CArea& a = shape->CalArea();
    if (shape->GetTolPtNum() > 0 && a.right > m_maxX)
        m_maxX = float(a.right);
    m_shapes.AddTail(shape);
    Spend(Hpgl::kShapeCostPoints + shape->GetTolPtNum());
}

void HpglStreamExplainer::LayoutLabel(const QString& text, PlotShape& shape)
{
    if (!m_fontLib)
        m_fontLib = &PlotFontLib::instance();
    const ShxBox& cell = m_fontLib->area();
    // Without a font (or with a degenerate one) a label draws nothing.
    if (!cell.IsValid() || cell.Width() <= 0 || cell.Height() <= 0)
        return;
    PlotChar glyphs;
    m_fontLib->FindPlotString(text, glyphs);
    if (glyphs.GetPlNum() == 0)
        return;
    // Turned and sized while still at the origin, then moved to the pen. The default width of 0.8
    // cm makes one font cell 320 plot units wide.
    glyphs.Rotate(0, 0, m_dirRun, m_dirRise);
    glyphs.Scale(float(Hpgl::kUnitsPerCm * m_charWidth / double(cell.Width())),
                 float(Hpgl::kUnitsPerCm * m_charHeight / double(cell.Height())));
    glyphs.Move(m_x, m_y);
    shape.Append(glyphs);
}

void HpglStreamExplainer::_ExPG()
{
    // The open line still belongs to the old page and must be added before the offset changes.
    _EndPD();
    m_pageOffsetX = m_maxX;
}

// Serial-stream mode.

void HpglStreamExplainer::ExplainerForCOM(unsigned char* bytes, int n)
{
    m_lastArrive = (long long)clock();
    Feed(bytes, n, false);
}

void HpglStreamExplainer::ExplainerForCOMCap(unsigned char* bytes, int n)
{
    // Captured files are framed by runs of 0x01 and NUL, not by IN.
    Feed(bytes, n, true);
}

// Runs the commands that are complete in the text so far and keeps the rest. Finished shapes are
// handed over after each chunk, while the open line stays in m_curShape for the next.
void HpglStreamExplainer::Feed(const unsigned char* bytes, int n, bool capture)
{
    if (!bytes || n <= 0)
        return;
    AppendData(bytes, n);
    if (m_fileStarted)
        m_fileChars += n;
    QString cmd;
    int labelLength = 0;
    int keepFrom = -1;
    int code = capture ? GetFirstCodeForCOMCap(cmd, labelLength) : GetFirstCodeForCOM(cmd, labelLength);
    while (code != CodeEnd) {
        if (m_lastResult == -2) {
            // The command runs into the chunk's end: it is finished by the
            // next chunk. The whole pairs of a pen command run now, so that
            // a long polyline is never scanned again.
            const bool pen = code >= CodePU && code <= CodePR;
            // After "PD100,100,200,200,30" the two whole pairs are drawn, "30" is kept, and
            // m_continueCode makes the next chunk go on as PD. Without a new whole pair, a
            // continued command only has its code set again, as its mnemonic is no longer in the
            // text.
            if (pen && cmd.size() > 3 && m_pairStart >= 0) {
                RunStreamCommand(code, cmd, capture);
                keepFrom = m_pairStart;
                m_continueCode = code;
            } else if (pen && m_continuing) {
                m_continueCode = code;
            }
            break;
        }
        RunStreamCommand(code, cmd, capture);
        code = capture ? GetNextCodeForCOMCap(cmd, labelLength) : GetNextCodeForCOM(cmd, labelLength);
    }
    // A command cut off in any other way is kept from its start and read again in full.
    if (keepFrom < 0)
        keepFrom = m_cmdStart;
    CopyToFileBuffer();
    m_text.remove(0, std::max(0, std::min(keepFrom, m_text.size())));
    m_length = m_text.size();
    m_pos = 0;
    m_cmdStart = 0;
    if (m_text.size() > Hpgl::kMaxStreamCommandChars) {
        // One command no plotter sends: it would be scanned again with
        // every chunk.
        m_text.clear();
        m_length = 0;
        m_continueCode = 0;
        if (m_fileStarted)
            DropFile("a command is longer than the limit");
    }
}

void HpglStreamExplainer::RunStreamCommand(int code, const QString& cmd, bool capture)
{
    // Until a file starts, commands other than the one that starts it are dropped. That one
    // returns at once, since StartFile has already reset the state.
    if (!m_fileStarted) {
        if (capture ? code == CodeFileStart : code == CodeIN)
            StartFile();
        return;
    }
    switch (code) {
    case CodeIN:
        if (!capture)
            _ExIN();
        break;
    case CodeFileEnd:
        if (capture)
            EndFile();
        break;
    default:
        RunDrawing(code, cmd); // LT has no effect in this mode
        break;
    }
    if (m_fileStarted && (m_overLimit || m_fileChars > Hpgl::kMaxFileBytes))
        DropFile(m_overLimit ? "the drawing passes the point limit" : "the file passes the size limit");
}

void HpglStreamExplainer::DropFile(const char* why)
{
    qWarning().noquote() << "HPGL stream: file dropped," << why;
    // From here on the rest of the file is ignored until the next start.
    m_fileStarted = false;
    delete m_curShape;
    m_curShape = nullptr;
    m_shapes.DeleteAll();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Back to and including the file's start marker, unless the taker has
    // it already: then its file ends here.
    while (CPolyLine* last = m_fileBuffer.Tail()) {
        const short type = last->GetLineType();
        if (type == kFileEndMarker)
            break;
        m_fileBuffer.GoOut(last);
        delete last;
        if (type == kFileStartMarker)
            return;
    }
    // The taker is already inside this file; the marker lets OutGetNextData finish it instead of
    // waiting for more.
    auto* end = new CPolyLine;
    end->SetLineType(kFileEndMarker);
    m_fileBuffer.AddTailEx(end);
}

void HpglStreamExplainer::StartFile()
{
    if (m_fileStarted)
        return;
    InitializeHPGLVariable();
    delete m_curShape;
    m_curShape = nullptr;
    m_fileStarted = true;
    m_fileChars = 0;
    // Markers travel as shapes in the same list as the drawing, so their order among the lines is
    // kept. CopyToFileBuffer recognises them by their pen index.
    auto* marker = new PlotShape;
    marker->SetPenIndex(kFileStartMarker);
    m_shapes.AddTail(marker);
}

void HpglStreamExplainer::EndFile()
{
    m_fileStarted = false;
    if (m_curShape) {
        if (m_curShape->GetTolPtNum() < 2) {
            delete m_curShape;
        } else {
            _ExAddPlotShape(m_curShape);
            m_curShape = nullptr;
            CopyToFileBuffer();
        }
        m_curShape = nullptr;
    }
    // Queued after the last line, so that the taker has the whole drawing when it meets the end.
    auto* marker = new PlotShape;
    marker->SetPenIndex(kFileEndMarker);
    m_shapes.AddTail(marker);
}

// An IN inside a file ends it and starts the next one.
void HpglStreamExplainer::_ExIN()
{
    if (m_fileStarted)
        EndFile();
    StartFile();
}

void HpglStreamExplainer::EndPD()
{
    if (m_curShape && m_curShape->GetTolPtNum() > 1) {
        _ExAddPlotShape(m_curShape);
        m_curShape = nullptr;
        CopyToFileBuffer();
    }
}

// Takes m_mutex itself, which is not recursive, so callers must not hold it. Each shape is deleted
// once its points are in the buffer.
void HpglStreamExplainer::CopyToFileBuffer()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    while (PlotShape* s = m_shapes.Head()) {
        m_shapes.GoOut(s);
        const short pen = s->GetPenIndex();
        if (pen == kFileStartMarker || pen == kFileEndMarker) {
            auto* marker = new CPolyLine;
            marker->SetLineType(pen);
            m_fileBuffer.AddTailEx(marker);
        } else {
            m_fileBuffer.AppendPlotShape(*s);
        }
        delete s;
    }
}

// Throws away what stands before a start marker. If there is none, m_outState stays 0 and the
// search goes on with the next call.
void HpglStreamExplainer::OutFindFileStart()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    while (CPolyLine* p = m_fileBuffer.Head()) {
        m_fileBuffer.GoOut(p);
        const bool start = p->GetLineType() == kFileStartMarker;
        delete p;
        if (start) {
            m_outState = 1;
            return;
        }
    }
}

void HpglStreamExplainer::OutGetNextData()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    while (CPolyLine* p = m_fileBuffer.Head()) {
        // Tested before the tail, because the end marker is often the tail itself and the file
        // would otherwise stay open.
        if (p->GetLineType() == kFileEndMarker) {
            m_fileBuffer.GoOut(p);
            delete p;
            m_outState = 2;
            return;
        }
        // The last polyline of an open file may still be joined by the next.
        if (p == m_fileBuffer.Tail())
            return;
        m_fileBuffer.GoOut(p);
        m_outList.OL_List::AddTail(p);
    }
}

// m_outState is 0 while a start is awaited, 1 inside a file and 2 after its end. True means that a
// file was open at the call, even if nothing new came out; the call that meets the end marker
// still returns true, the next one false.
bool HpglStreamExplainer::OutGetData()
{
    if (m_outState == 0)
        OutFindFileStart();
    if (m_outState != 1)
        return false;
    OutGetNextData();
    return true;
}

void HpglStreamExplainer::Out(CBinaryPolyLineList& target)
{
    while (CPolyLine* p = m_outList.Head()) {
        m_outList.GoOut(p);
        target.OL_List::AddTail(p);
    }
}

double HpglStreamExplainer::OutDataLen() const
{
    long long travel = 0;
    long long x = 0;
    long long y = 0;
    for (CPolyLine* p = m_outList.Head(); p; p = m_outList.Next(p)) {
        for (int i = 0; i < p->PtNum(); ++i) {
            const QPoint q = p->Point(i);
            const long long dx = std::llabs(q.x() - x);
            const long long dy = std::llabs(q.y() - y);
            // The way to a polyline's first point counts both axes, a drawn step only the longer
            // one. From the origin to (300,400) is 700, on to (700,600) another 400; 1100 units
            // divided by 40 give 27.5.
            travel += i == 0 ? dx + dy : std::max(dx, dy);
            x = q.x();
            y = q.y();
        }
    }
    return double(travel) / 40.0;
}

bool HpglStreamExplainer::InCheckIfNewFile()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return true;
}

} // namespace ZanSystem
