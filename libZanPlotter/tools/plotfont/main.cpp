// Builds the plot engine's stroke-font table from a Hershey font file.
//   plotfont <font.jhf> <PLOTFNT.TBL>

#include "hershey/HersheyFont.h"
#include "PlotFontTable.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

// Reads the whole font into memory, then parses it, builds the glyphs and encodes the table, each
// step filling the input of the next; the output is opened once all three have succeeded. Exits
// with 2 for a wrong argument count, 1 for a failed read, conversion or write, and 0 once the
// table is in place.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: plotfont <font.jhf> <table file>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "plotfont: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();

    std::string error;
    std::vector<PlotFontTool::HersheyGlyph> font;
    std::vector<PlotFontTool::TableGlyph> glyphs;
    std::string bytes;
    // The chain stops at the first step that returns false, so no later step runs on unfinished
    // data.
    if (!PlotFontTool::parseHersheyFont(text.str(), font, error)
        || !PlotFontTool::buildGlyphs(font, glyphs, error)
        || !PlotFontTool::encodeTable(glyphs, bytes, error)) {
        std::cerr << "plotfont: " << argv[1] << ": " << error << "\n";
        return 1;
    }

    // Written beside the target and renamed, so no half table is left behind.
    const std::string target = argv[2];
    const std::string temporary = target + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Closing flushes what is still buffered, so the test below also catches a write that
        // fails only then.
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            std::cerr << "plotfont: cannot write " << target << "\n";
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        std::cerr << "plotfont: cannot write " << target << "\n";
        return 1;
    }
    return 0;
}
