#pragma once

#include "Font/Coff.h"

#include <QString>

#include <functional>

class QPainterPath;

namespace ZanSystem {

class CShpFontLib;

// Interprets one SHP source-text definition: its header line, then
// comma-separated shape items.
class COutPutFont
{
public:
    struct DRAWINFO
    {
        bool vertical = false;
        bool penDown = false;
        bool skipNext = false;
        int scaleNum = 1;
        int scaleDen = 1;
        int pendingX = 0; // font units since the last fold
        int pendingY = 0;
        int x = 0;        // output units (font units of 1/scaleDen while sizing)
        int y = 0;
        int cursor = 0;
        int pushedX = 0;
        int pushedY = 0;
        // Guards against definitions that call each other without end.
        int nesting = 0;
        long long work = 0;
        long long workLimit = 0;
        // A scale would leave the int range: the glyph ends there.
        bool cutOff = false;

        // Ends a character: the next one starts where this one ended.
        void Close(const Coff& coff);
        void Fold(const Coff& coff);
    };

    // Takes over `definition` (allocated with new[]).
    COutPutFont(char* definition, CShpFontLib* lib);
    virtual ~COutPutFont();
    COutPutFont(const COutPutFont&) = delete;
    COutPutFont& operator=(const COutPutFont&) = delete;

    int GetStartPos() const;
    static bool GetDXY(char length, char direction, int& dx, int& dy);
    bool GetBound(DRAWINFO* info);
    bool GetBound(int& w, int& h, int& d);
    void Render(QPainterPath& path, const Coff& coff, DRAWINFO* info);
    void ConvertToHPGLCmd(QString& out, const Coff& coff, DRAWINFO* info);

    // Offset of the pending displacement under `coff`, truncated toward zero.
    static void PendingOffset(const Coff& coff, const DRAWINFO& info, int& ox, int& oy);

private:
    // Pen down, then the point.
    typedef std::function<void(bool, int, int)> Sink;
    bool Run(const Coff* coff, DRAWINFO* info, const Sink* sink);
    void RunSub(int code, const Coff* coff, DRAWINFO* info, const Sink* sink);
    void Displace(int dx, int dy, const Coff* coff, DRAWINFO* info, const Sink* sink);

    char* m_definition;
    CShpFontLib* m_lib;
};

} // namespace ZanSystem
