/*
 * Feeds HPGL to the explainer in arbitrary byte chunks and checks the finished drawings taken from
 * its output side. A taker asks OutGetData, fetches polylines with Out, and reads OutGetState,
 * where 0 is no file yet, 1 an open file and 2 a complete one; after a complete file it calls
 * OutStartNewFile to reach the next. Files are bounded by IN in normal mode and by runs of eight
 * 0x01 and eight zero bytes in capture mode. Many expected values come from wholeFile(), so both
 * ways of reading must agree.
 */
#include "Hpgl/BinaryPolyLineList.h"
#include "Hpgl/HpglStreamExplainer.h"
#include "Hpgl/PlotShapeList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace ZanSystem;

namespace {

// Writes the pen before the points, so polylines with equal points but different pens compare as
// different.
std::string polylines(const CBinaryPolyLineList& list)
{
    std::string out;
    for (CPolyLine* p = list.Head(); p; p = list.Next(p)) {
        out += "pen" + std::to_string(p->Pen()) + ":";
        for (int i = 0; i < p->PtNum(); ++i) {
            const QPoint q = p->Point(i);
            out += (i ? "-(" : "(") + std::to_string(q.x()) + "," + std::to_string(q.y()) + ")";
        }
        out += " | ";
    }
    return out;
}

// The whole-file path: interpreter, then the polyline list.
std::string wholeFile(const std::string& text)
{
    HpglStreamExplainer e;
    e.LoadHpglText(QString::fromStdString(text));
    PlotShapeList shapes;
    e.Transform(shapes);
    CBinaryPolyLineList list;
    list.CreateFrom(shapes);
    return polylines(list);
}

void feed(HpglStreamExplainer& e, const std::string& chunk, bool capture = false)
{
    // The explainer takes a pointer to writable bytes, so the chunk is copied. The copy dies on
    // return, so a command cut at the end of a chunk must be kept by the explainer itself.
    std::vector<unsigned char> bytes(chunk.begin(), chunk.end());
    if (capture)
        e.ExplainerForCOMCap(bytes.data(), int(bytes.size()));
    else
        e.ExplainerForCOM(bytes.data(), int(bytes.size()));
}

// Every complete file the taker can get now.
std::vector<std::string> takeFiles(HpglStreamExplainer& e)
{
    std::vector<std::string> files;
    CBinaryPolyLineList got;
    while (e.OutGetData()) {
        e.Out(got);
        // The state is read after Out, so that 2 means the list now holds the whole file.
        if (e.OutGetState() != 2)
            break; // the file is still open
        files.push_back(polylines(got));
        // Out appends, so without this the next file would be added to the polylines of this one.
        got.Clear();
        e.OutStartNewFile();
    }
    return files;
}

// In the expected files an empty string is a complete file with no drawing, while an empty vector
// means that no file was delivered.
struct ChunkCase
{
    const char* name;
    std::vector<std::string> chunks;
    bool capture;
    std::vector<std::string> files;
};

class StreamChunks : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(StreamChunks, DeliversEachCompleteFile)
{
    const ChunkCase& c = GetParam();
    HpglStreamExplainer e;
    for (const std::string& chunk : c.chunks)
        feed(e, chunk, c.capture);
    EXPECT_EQ(takeFiles(e), c.files) << c.name;
}

// Built by count, since a string made from a literal of zero bytes would be empty. The rows with
// runs of seven show that eight is the least that counts.
const std::string kStart(8, '\x01');
const std::string kEnd(8, '\0');

// The relative row would catch a command run on partial data and then again: PR;PD10,0,10 cut
// before its last number must end at 20, not further. In the row with SP2 before IN the drawing
// has pen 1, so settings made ahead of the file are dropped too.
const ChunkCase kChunkCases[] = {
    {"number cut inside", {"IN;PD100,2", "00;", "IN;"}, false, {"pen1:(0,0)-(100,200) | "}},
    {"mnemonic cut between its letters", {"IN;PU0,0;P", "D100,0;", "IN;"}, false, {"pen1:(0,0)-(100,0) | "}},
    {"no command runs twice", {"IN;PR;PD10,0,10", ",0;", "IN;"}, false, {"pen1:(0,0)-(10,0)-(20,0) | "}},
    {"commands before IN ignored", {"PD5,5;SP2;IN;PD10,0;IN;"}, false, {"pen1:(0,0)-(10,0) | "}},
    {"IN ends a file and starts the next", {"IN;PD1,0;IN;PD2,0;IN;"}, false,
     {"pen1:(0,0)-(1,0) | ", "pen1:(0,0)-(2,0) | "}},
    {"file without drawing", {"IN;IN;"}, false, {""}},
    {"LT has no effect here", {"IN;LT2;PD1,0;IN;"}, false, {"pen1:(0,0)-(1,0) | "}},
    {"capture framed by runs", {"PD5,5;" + kStart + "PD10,0;" + kEnd}, true, {"pen1:(0,0)-(10,0) | "}},
    {"capture run cut across chunks", {kStart.substr(0, 5), kStart.substr(5) + "PD3,0;" + kEnd.substr(0, 3),
                                       kEnd.substr(3)}, true, {"pen1:(0,0)-(3,0) | "}},
    {"short runs are skipped", {std::string(7, '\x01') + "PD3,0;" + kStart + "PD4,0;" + std::string(7, '\0')
                                + "PD5,0;" + kEnd}, true, {"pen1:(0,0)-(4,0)-(5,0) | "}},
    {"IN does not start a captured file", {"IN;PD3,0;" + kEnd}, true, {}},
};

INSTANTIATE_TEST_SUITE_P(Chunks, StreamChunks, ::testing::ValuesIn(kChunkCases), ZanTest::CaseName());

TEST(StreamMode, SecondInAlreadyOpensTheNextFile)
{
    HpglStreamExplainer e;
    feed(e, "IN;PU0,0;PD100,0;");
    feed(e, "PU;IN;");
    EXPECT_TRUE(e.OutGetData());
    EXPECT_EQ(e.OutGetState(), 2);
    CBinaryPolyLineList got;
    e.Out(got);
    EXPECT_EQ(polylines(got), "pen1:(0,0)-(100,0) | ");
    e.OutStartNewFile();
    // No IN is sent first, because the one that closed the last file has already opened this one.
    // The pen is back at (0,0).
    feed(e, "PD0,7;IN;");
    ASSERT_TRUE(e.OutGetData());
    EXPECT_EQ(e.OutGetState(), 2);
    // The list was not cleared, so the second file is added behind the first.
    e.Out(got);
    EXPECT_EQ(polylines(got), "pen1:(0,0)-(100,0) | pen1:(0,0)-(0,7) | ");
}

TEST(StreamMode, LabelAfterADTCutAfterItsD)
{
    HpglStreamExplainer e;
    // D alone is also a command of the interpreter, so the reader cannot decide what it has before
    // the next chunk brings the T. The terminator * must then hold for both labels, the second of
    // which is cut as well.
    feed(e, "IN;D");
    feed(e, "T*;LBab*;PD5,0;LBc");
    feed(e, "d*;IN;");
    EXPECT_EQ(takeFiles(e), std::vector<std::string>({wholeFile("DT*;LBab*;PD5,0;LBcd*;")}));
}

TEST(StreamMode, EmptyBufferStaysLookingForAFile)
{
    HpglStreamExplainer e;
    EXPECT_FALSE(e.OutGetData());
    EXPECT_EQ(e.OutGetState(), 0);
    feed(e, "PD1,1;");
    EXPECT_FALSE(e.OutGetData());
    EXPECT_EQ(e.OutGetState(), 0);
    EXPECT_TRUE(e.InCheckIfNewFile());
}

TEST(StreamMode, TravelInMillimetres)
{
    HpglStreamExplainer e;
    feed(e, "IN;PU40,0;PD40,400;IN;");
    ASSERT_TRUE(e.OutGetData());
    EXPECT_DOUBLE_EQ(e.OutDataLen(), 11.0);
}

TEST(StreamMode, OpenFileKeepsItsLastPolylineForJoining)
{
    HpglStreamExplainer e;
    feed(e, "IN;PD10,0;SP2;PD10,10;");
    EXPECT_TRUE(e.OutGetData());
    // Data is already on offer while the file is open. Asking for it here must not change the
    // result, which still has to equal the whole-file path after SP1 and the last line.
    EXPECT_EQ(e.OutGetState(), 1);
    feed(e, "SP1;PU10,10;PD20,20;IN;");
    EXPECT_TRUE(e.OutGetData());
    EXPECT_EQ(e.OutGetState(), 2);
    CBinaryPolyLineList got;
    e.Out(got);
    EXPECT_EQ(polylines(got), wholeFile("PD10,0;SP2;PD10,10;SP1;PU10,10;PD20,20;"));
}

TEST(StreamMode, OverlongCommandDropsTheFile)
{
    HpglStreamExplainer e;
    feed(e, "IN;PD5,0;IN;PD1,0;LB");
    // The label has no terminator and outgrows what the explainer will hold. The file it belongs
    // to is lost together with its finished line to (1,0), but the file before it stays and the
    // next IN starts afresh.
    feed(e, std::string(70000, 'x'));
    feed(e, "IN;PD2,0;IN;");
    EXPECT_EQ(takeFiles(e), std::vector<std::string>({"pen1:(0,0)-(5,0) | ", "pen1:(0,0)-(2,0) | "}));
}

TEST(StreamMode, LongPenCommandOverManyChunks)
{
    std::string text = "IN;PD";
    std::string whole = "PD";
    for (int i = 1; i <= 3000; ++i) {
        const std::string pair = std::to_string(i) + "," + std::to_string(i % 7) + (i < 3000 ? "," : ";");
        text += pair;
        whole += pair;
    }
    HpglStreamExplainer e;
    // The text is nearly 20000 characters, so one PD command is spread over almost 4000 chunks,
    // with cuts falling inside numbers and at commas.
    for (size_t at = 0; at < text.size(); at += 5)
        feed(e, text.substr(at, 5));
    feed(e, "IN;");
    EXPECT_EQ(takeFiles(e), std::vector<std::string>({wholeFile(whole)}));
}

// Random files of pen moves, cut at random points, fed on one thread and
// taken on another, give file by file what the whole-file path gives.
TEST(StreamMode, RandomCutsMatchTheWholeFilePath)
{
    // Fixed seeds make a failure repeatable, though another standard library may draw other
    // numbers from the distributions.
    std::mt19937 rng(20261219);
    auto num = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* kCommands[] = {"PU", "PD", "PA", "PR", "SP", "CI"};
    std::vector<std::string> expected;
    std::string stream;
    const int kFiles = 40;
    for (int f = 0; f < kFiles; ++f) {
        std::string body;
        for (int c = num(1, 25); c > 0; --c) {
            const std::string m = kCommands[num(0, 5)];
            body += m;
            if (m == "SP") {
                body += std::to_string(num(1, 3));
            } else if (m == "CI") {
                body += std::to_string(num(1, 300));
            } else {
                // Zero pairs is a wanted case and gives a bare PU; or PR; that changes the pen
                // state or mode without a move.
                for (int p = num(0, 4); p > 0; --p) {
                    body += std::to_string(num(-999, 999)) + "," + std::to_string(num(-999, 999));
                    if (num(0, 5) == 0)
                        body += "." + std::to_string(num(0, 9));
                    body += p > 1 ? "," : "";
                }
            }
            body += ";";
        }
        expected.push_back(wholeFile(body));
        stream += "IN;" + body;
    }
    // An IN ends the file before it, so the last file needs one more to be complete.
    stream += "IN;";

    HpglStreamExplainer e;
    std::atomic<bool> fed(false);
    // The thread reads the stream by reference, so the text must stay unchanged until the join.
    std::thread feeder([&] {
        std::mt19937 cut(7);
        size_t at = 0;
        while (at < stream.size()) {
            const size_t n = std::uniform_int_distribution<size_t>(1, 13)(cut);
            feed(e, stream.substr(at, n));
            at += n;
        }
        fed = true;
    });
    std::vector<std::string> files;
    CBinaryPolyLineList got;
    // A file that never completes ends the loop here and fails on the count instead of hanging the
    // test run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (int(files.size()) < kFiles && std::chrono::steady_clock::now() < deadline) {
        if (!e.OutGetData()) {
            std::this_thread::yield();
            continue;
        }
        // A file may arrive in several pieces, so they gather in one list that is cleared once the
        // state says the file is complete.
        e.Out(got);
        if (e.OutGetState() == 2) {
            files.push_back(polylines(got));
            got.Clear();
            e.OutStartNewFile();
        }
    }
    feeder.join();
    EXPECT_TRUE(fed);
    ASSERT_EQ(files.size(), expected.size());
    for (int f = 0; f < kFiles; ++f)
        EXPECT_EQ(files[size_t(f)], expected[size_t(f)]) << "file " << f;
}

} // namespace
