/*
 * Feeds command texts and files to HpglAnalyzer and compares the codes, rewritten commands and
 * label lengths it hands back one at a time. The tokeniser tests go through tokens(), which reads
 * from GetFirstCode until the end code -2. The reparse tests take numbers out of such command
 * texts again. The load tests check that a file read in blocks gives the same text as one decoded
 * in a single piece, and the last test covers the helpers in CommonTools.
 */
#include "Hpgl/CommonTools.h"
#include "Hpgl/HpglAnalyzer.h"
#include "Hpgl/HpglConstants.h"
#include "HpglTestUtil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <iterator>

#include <string>
#include <vector>

using namespace ZanSystem;

namespace {

struct Token
{
    int code;
    std::string cmd;
};

// GetFirstCode has to come first; GetNextCode goes on from there until -2. `cmd` and `labelLength`
// are overwritten on the way, so the command is copied out at each step and the length is kept for
// code 7, the label, alone. The cap of 10000 makes a reader that does not end fail on its output
// instead of hanging the test.
std::vector<Token> tokens(const QString& text, std::vector<int>* labelLengths = nullptr)
{
    HpglAnalyzer a(text);
    std::vector<Token> out;
    QString cmd;
    int labelLength = -1;
    for (int code = a.GetFirstCode(cmd, labelLength); code != -2; code = a.GetNextCode(cmd, labelLength)) {
        out.push_back({code, cmd.toStdString()});
        if (labelLengths && code == 7)
            labelLengths->push_back(labelLength);
        if (out.size() > 10000)
            break;
    }
    return out;
}

// Puts code and text of all tokens in one string, such as "1:PU5,5; ", so that one comparison
// covers both and a mismatch prints readably.
std::string show(const std::vector<Token>& t)
{
    std::string s;
    for (const Token& k : t)
        s += std::to_string(k.code) + ":" + k.cmd + " ";
    return s;
}

struct TokenCase
{
    const char* name;
    const char* text;
    std::vector<Token> expected;
};

class Tokeniser : public ::testing::TestWithParam<TokenCase> {};

TEST_P(Tokeniser, YieldsCodesAndNormalisedTexts)
{
    const TokenCase& c = GetParam();
    const std::vector<Token> got = tokens(QString::fromUtf8(c.text));
    std::vector<Token> want = c.expected;
    EXPECT_EQ(show(got), show(want)) << c.name;
}

// The expected text is the command as rewritten, not as read: "D 10 20;" gives "PD10,20;" and
// "LT2,0.5;" gives "LT2,0;". A number without its partner goes, so "PD1,2,3;" keeps 1,2. Commands
// short of required numbers vanish whole, as "SI0.2;" does, while PD and SP remain without any. In
// "PD100,200" the last number meets the end of the text before a terminator, so its pair is lost
// and "PD;" is left.
const TokenCase kTokenCases[] = {
    {"pen moves", "PU100,200;PD300,400;", {{1, "PU100,200;"}, {2, "PD300,400;"}}},
    {"lone D with blanks", "D 10 20;", {{2, "PD10,20;"}}},
    {"lone U", "U5,5;", {{1, "PU5,5;"}}},
    {"D before a letter is skipped", "DE;", {}},
    {"lower case is skipped", "pu100,100;", {}},
    {"unpaired number dropped", "PD1,2,3;", {{2, "PD1,2;"}}},
    {"last pair runs into the end", "PD100,200", {{2, "PD;"}}},
    {"PA and PR", "PA1.5,-2;PR+3,.5;", {{3, "PA1.5,-2;"}, {4, "PR+3,.5;"}}},
    {"pairs across blanks and line ends", "PD 1 ,\r\n2 , 3,4;", {{2, "PD1,2,3,4;"}}},
    {"SI with one number dropped", "SI0.2;PU;", {{1, "PU;"}}},
    {"SI at the end ends reading", "PU;SI0.2,0.3", {{1, "PU;"}}},
    {"SI DI CP", "SI0.2,0.3;DI1,0;CP2,1;", {{9, "SI0.2,0.3;"}, {10, "DI1,0;"}, {11, "CP2,1;"}}},
    {"SI extra number skipped", "SI1,2,3;PU;", {{9, "SI1,2;"}, {1, "PU;"}}},
    {"SL and PW", "SL0.5;PW0.35,2;", {{12, "SL0.5;"}, {13, "PW0.35;"}}},
    {"AA AR", "AA0,0,90;AR10,10,-45,5;", {{14, "AA0,0,90;"}, {15, "AR10,10,-45;"}}},
    {"AA too few dropped", "AA0,0;PU;", {{1, "PU;"}}},
    {"CI with and without chord", "CI400;CI50,5;", {{16, "CI400;"}, {16, "CI50,5;"}}},
    {"CI without radius dropped", "CI;PU;", {{1, "PU;"}}},
    {"SP", "SP2;SP;", {{5, "SP2;"}, {5, "SP;"}}},
    {"LT", "LT;LT2,0.5;", {{6, "LT;"}, {6, "LT2,0;"}}},
    {"LT negative and list", "LT-3,4,1;", {{6, "LT-3,4,1;"}}},
    {"no-parameter commands", "IN;PG;DF;", {{17, "IN;"}, {18, "PG;"}, {19, "DF;"}}},
    {"FR reads as PD", "FR;", {{22, "PD;"}}},
    {"unknown mnemonics skipped", "XX12;EA5,5;PU1,1;", {{1, "PU1,1;"}}},
    {"letters in unknown parameters", "XYZSP3;", {{5, "SP3;"}}},
    {"last character never a mnemonic", "PU;U", {{1, "PU;"}}},
    {"characters above 255 skipped", "\xE2\x82\xACPU1,2;", {{1, "PU1,2;"}}},
    {"DT malformed dropped", "DT**;PU;", {{1, "PU;"}}},
    {"DT with mode 1", "DT#,1;LBab#PD1000,0;", {{8, "DT#,1;"}, {7, "LBab#"}, {2, "PD1000,0;"}}},
    {"DT with mode 0 and blanks", "DT#, 0 ;LBab#PD1000,0;", {{8, "DT#,0;"}, {7, "LBab#"}, {2, "PD1000,0;"}}},
    {"DT with a comma terminator", "DT,,1;LBab,PU;", {{8, "DT,,1;"}, {7, "LBab,"}, {1, "PU;"}}},
    {"DT with another mode dropped", "DT#,2;PU;", {{1, "PU;"}}},
    {"float forms", "PD5.,1.2.3;", {{2, "PD5.,1.2;"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Tokeniser, ::testing::ValuesIn(kTokenCases),
                         HpglTest::CaseName());

TEST(TokeniserLabels, TerminatorFromDtAndBackToEtx)
{
    std::vector<int> lengths;
    const auto t = tokens(QStringLiteral("DT*;LBabc*DT;LBxy\x03PU;"), &lengths);
    ASSERT_EQ(show(t), "8:DT*; 7:LBabc* 8:DT; 7:LBxy\x03 1:PU; ");
    // The length counts the terminator but not the LB: "abc*" is 4 and "xy" with its ETX is 3.
    // After the bare "DT;" the star no longer ends a label.
    EXPECT_EQ(lengths, (std::vector<int>{4, 3}));
}

TEST(TokeniserLabels, UnterminatedLabelAtEnd)
{
    std::vector<int> lengths;
    const auto t = tokens(QStringLiteral("LBabc"), &lengths);
    ASSERT_EQ(t.size(), 1u);
    // The reader adds the ETX that the text lacks and counts it: three letters and the terminator
    // make 4.
    EXPECT_EQ(t[0].cmd, std::string("LBabc\x03"));
    EXPECT_EQ(lengths, std::vector<int>{4});
}

TEST(TokeniserLabels, OverlongLabelIsCutButConsumed)
{
    const QString text = QStringLiteral("LB") + QString(Hpgl::kMaxLabelChars * 3, QLatin1Char('A'))
        + QChar(3) + QStringLiteral("PU1,1;");
    std::vector<int> lengths;
    const auto t = tokens(text, &lengths);
    // Two tokens show that the cut part was read up to its ETX. Were it left in the text, its
    // letters would be taken for commands.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(lengths, std::vector<int>{Hpgl::kMaxLabelChars + 1});
    // Two characters for LB, then the kept label and its terminator.
    EXPECT_EQ(int(t[0].cmd.size()), 2 + Hpgl::kMaxLabelChars + 1);
    EXPECT_EQ(t[1].cmd, "PU1,1;");
}

TEST(TokeniserLongCommands, PairsBeyondTheLimitFollowAsCommandsOfTheirOwn)
{
    QString text = QStringLiteral("PD");
    // With the closing 0,0 there are twice the limit plus 4 pairs, so three PD commands come out:
    // two full ones and one of 4 pairs. The PU after them is the fourth token.
    const int pairs = Hpgl::kMaxPairsPerCommand * 2 + 3;
    for (int i = 0; i < pairs; ++i)
        text += QString::number(i) + QLatin1Char(',') + QString::number(i % 7) + QLatin1Char(',');
    text += QStringLiteral("0,0;PU;");
    const auto t = tokens(text);
    ASSERT_EQ(t.size(), 4u);
    int total = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t[i].code, 2);
        std::vector<float> v;
        HpglAnalyzer::GetFloatPair(QString::fromStdString(t[i].cmd), v);
        total += int(v.size() / 2);
        if (i == 1) {
            // The x of each pair in the loop above is its own index, so the second command must
            // start with the limit itself. Another value would mean a pair lost or repeated at the
            // cut.
            EXPECT_EQ(v[0], float(Hpgl::kMaxPairsPerCommand));
        }
    }
    EXPECT_EQ(total, pairs + 1);
    EXPECT_EQ(t[3].cmd, "PU;");
}

TEST(TokeniserReparse, FloatPairParamAndLastPair)
{
    std::vector<float> v;
    EXPECT_FALSE(HpglAnalyzer::GetFloatPair(QStringLiteral("PD;"), v));
    EXPECT_TRUE(HpglAnalyzer::GetFloatPair(QStringLiteral("PD1.5,-2,3,4;"), v));
    EXPECT_EQ(v, (std::vector<float>{1.5f, -2.f, 3.f, 4.f}));

    // Cleared so that the comparison below sees the numbers of the next call alone.
    v.clear();
    EXPECT_EQ(HpglAnalyzer::GetFloatParam(QStringLiteral("AA0,0,90;"), v), 3);
    EXPECT_EQ(v, (std::vector<float>{0.f, 0.f, 90.f}));
    v.clear();
    EXPECT_EQ(HpglAnalyzer::GetFloatParam(QStringLiteral("CI;"), v), 0);

    float x = 0, y = 0;
    EXPECT_TRUE(HpglAnalyzer::GetLastPair(QStringLiteral("PU50,50,60,-60.5;"), x, y));
    EXPECT_EQ(x, 60.f);
    EXPECT_EQ(y, -60.5f);
    EXPECT_FALSE(HpglAnalyzer::GetLastPair(QStringLiteral("PU;"), x, y));
    // One number is not a pair, so this fails just as no number does.
    EXPECT_FALSE(HpglAnalyzer::GetLastPair(QStringLiteral("SP12;"), x, y));
}

TEST(TokeniserReparse, HugeNumbersAreClamped)
{
    // 400 digits are beyond the range of float and double alike; unclamped, the value would be
    // infinite.
    const QString nines(400, QLatin1Char('9'));
    EXPECT_EQ(HpglAnalyzer::ParseNumber(nines, 0), Hpgl::kMaxCoordinate);
    EXPECT_EQ(HpglAnalyzer::ParseNumber(QLatin1Char('-') + nines, 0), -Hpgl::kMaxCoordinate);
    EXPECT_FLOAT_EQ(HpglAnalyzer::ParseNumber(QStringLiteral("0.") + QString(300, QLatin1Char('0')) + "1", 0), 0.f);
    // Reading stops at the first character that cannot belong to the number, and what came before
    // it counts.
    EXPECT_FLOAT_EQ(HpglAnalyzer::ParseNumber(QStringLiteral("12.25x"), 0), 12.25f);
}

TEST(TokeniserLoad, DecodesUtf8UpToTheFirstNul)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.plt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    static const char kBytes[] = "LB\xC3\xA9t\xC3\xA9\x03PU1,1;\0PD5,5;";
    // The size is given because the bytes hold a NUL in their middle; the 1 taken off is the NUL
    // that closes the literal.
    f.write(kBytes, sizeof(kBytes) - 1);
    f.close();

    HpglAnalyzer a;
    ASSERT_TRUE(a.LoadHpglFile(path));
    QString cmd;
    int len = 0;
    EXPECT_EQ(a.GetFirstCode(cmd, len), 7);
    EXPECT_EQ(cmd, QStringLiteral("LB\u00e9t\u00e9\u0003"));
    // Characters, not bytes: two accented letters, the t and the ETX make 4, though they take 6
    // bytes in UTF-8.
    EXPECT_EQ(len, 4);
    EXPECT_EQ(a.GetNextCode(cmd, len), 1);
    EXPECT_EQ(a.GetNextCode(cmd, len), -2);

    EXPECT_FALSE(a.LoadHpglFile(dir.filePath("missing.plt")));
    EXPECT_EQ(a.GetLoadFailure(), HpglAnalyzer::LoadCannotOpen);
    // A failed load must not leave the earlier file's text to be read again.
    EXPECT_EQ(a.GetFirstCode(cmd, len), -2);

    QFile e(dir.filePath("empty.plt"));
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.close();
    // An empty file is a successful load without commands, unlike a missing one.
    EXPECT_TRUE(a.LoadHpglFile(e.fileName()));
    EXPECT_EQ(a.GetFirstCode(cmd, len), -2);
}

// The text a file is decoded to, as the reader sees it.
class LoadedText : public HpglAnalyzer
{
public:
    // Reaches the decoded text itself, before it is split into commands.
    const QString& text() const { return m_text; }
};

// `bytes` written to `path` and loaded by `a`: empty when the text is the
// whole file's, read at once up to its first NUL, else what went wrong.
QString loadedAndWhole(const QString& path, const QByteArray& bytes, LoadedText& a)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QStringLiteral("not written");
    f.close();
    // The expected text comes from Qt reading the same file in one go. The Text flag is needed
    // because it translates line ends, and the comparison is with the text after that.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("not read");
    QByteArray whole = f.readAll();
    if (whole.indexOf('\0') >= 0)
        whole.truncate(whole.indexOf('\0'));
    if (!a.LoadHpglFile(path))
        return QStringLiteral("not loaded");
    return a.text() == QString::fromUtf8(whole) ? QString() : QStringLiteral("another text");
}

// A file of several read blocks decodes as one text: characters of two to
// four bytes and broken sequences across each block's edge, line ends of
// two characters, and a NUL some blocks in.
TEST(TokeniserLoad, FilesOfManyBlocksDecodeAsOneText)
{
    // Whole characters of two, three and four bytes, and then the beginnings or tails of such
    // characters.
    const QByteArray pieces[] = {"\xC3\xA9",     "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\r\n",
                                 "\xE2\x82", "\xF0\x9F\x98", "\x80\x80", "\r\r\n"};
    QTemporaryDir dir;
    // 0 stands for no NUL; 11 puts one seven bytes past the end of the eleventh block.
    for (int nulBlock : {0, 11}) {
        QByteArray bytes;
        // Sixteen edges for eight pieces, so each piece meets an edge twice. At block 1 the
        // two-byte character starts one byte before the edge and is split by it; at block 9 it
        // starts two bytes before and ends right at it.
        for (int block = 1; block <= 2 * int(std::size(pieces)); ++block) {
            // One or two bytes of the piece before the edge.
            const int at = block * Hpgl::kLoadBlockBytes - 1 - (block - 1) / int(std::size(pieces));
            // Whole commands fill the space while six more bytes fit, then blanks lead up to the
            // exact offset.
            while (bytes.size() + 6 <= at)
                bytes += "PD1,2;";
            bytes += QByteArray(at - bytes.size(), ' ');
            bytes += pieces[(block - 1) % std::size(pieces)];
        }
        bytes += "\r\nPU0,0;\r\nLB\xC3\xA9t\xC3\xA9\x03";
        if (nulBlock > 0)
            bytes.insert(nulBlock * Hpgl::kLoadBlockBytes + 7, '\0');
        LoadedText a;
        ASSERT_EQ(loadedAndWhole(dir.filePath(QStringLiteral("blocks%1.plt").arg(nulBlock)), bytes, a), QString())
            << nulBlock;
        // The closing label lies behind the NUL, so it may appear in the file without one alone.
        EXPECT_EQ(a.text().endsWith(QStringLiteral("\u00e9t\u00e9\u0003")), nulBlock == 0);
    }
}

// Generated files at and around the block size: byte order marks amid the
// text, stretches of more than a block without two ASCII bytes in a row,
// broken and overlong sequences, lone CRs and a NUL near the end.
TEST(TokeniserLoad, GeneratedFilesDecodeAsTheWholeFileDoes)
{
    const QByteArray pieces[] = {"\xEF\xBB\xBF", "\xC3\xA9",     "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                 "\r\n",         "\r",           "\n",           "\xE2\x82",
                                 "\xF0\x9F\x98", "\x80",         "\xFF",         "\xC0\xAF",
                                 "\xED\xA0\x80", "A",            "PD1,2;",       "\xF4\x90\x80\x80"};
    const int kinds = int(std::size(pieces));
    const int sizes[] = {1, 2, 3, Hpgl::kLoadBlockBytes - 1, Hpgl::kLoadBlockBytes, Hpgl::kLoadBlockBytes + 1,
                         2 * Hpgl::kLoadBlockBytes, 3 * Hpgl::kLoadBlockBytes + 5};
    // A fixed start value gives the same files on every run. The unsigned arithmetic wraps by
    // definition, and the shift leaves out the low bits, which repeat soonest in such a generator.
    unsigned state = 7;
    const auto next = [&state](int n) {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % unsigned(n));
    };
    // The pieces each file is made of: any, mostly characters of several
    // bytes, only those, line ends and marks, broken sequences, commands.
    const std::function<int()> mixes[] = {
        [&] { return next(kinds); },
        [&] { return next(4) ? 1 + next(3) : next(kinds); },
        [&] { return 1 + next(3); },
        [&] { return next(2) ? 5 : 0; },
        [&] { return next(3) ? 13 : (next(2) ? 5 : 9); },
        [&] { return next(3) ? 14 : 7 + next(6); },
    };
    QTemporaryDir dir;
    int files = 0;
    for (int size : sizes) {
        for (const auto& mix : mixes) {
            QByteArray bytes;
            while (bytes.size() < size)
                bytes += pieces[mix()];
            // The last piece may overshoot the size; cutting it can leave half a character at the
            // very end of the file.
            bytes.truncate(size);
            // `mix` is a reference into the array, so its address tells which entry is in use.
            // Files of the last mix get a NUL seven bytes before the end; the size check keeps
            // that index from going below zero for the files of 1 to 3 bytes.
            if (&mix == &mixes[5] && size > 10)
                bytes[size - 7] = '\0';
            LoadedText a;
            EXPECT_EQ(loadedAndWhole(dir.filePath(QStringLiteral("g%1.plt").arg(files++)), bytes, a), QString())
                << size << " " << (&mix - mixes);
        }
    }
}

TEST(CommonToolsTest, MnemonicClassesRectAndPatterns)
{
    int unused = 0;
    EXPECT_EQ(CommonTools::testHPGLCmdBoundType("LB", unused), 2);
    EXPECT_EQ(CommonTools::testHPGLCmdBoundType("DT", unused), 4);
    EXPECT_EQ(CommonTools::testHPGLCmdBoundType("SM", unused), 3);
    EXPECT_EQ(CommonTools::testHPGLCmdBoundType("YT", unused), 1);
    EXPECT_EQ(CommonTools::testHPGLCmdBoundType("AA", unused), 1);
    EXPECT_EQ(CommonTools::testHPGLCmdBoundType("ZZ", unused), -1);
    EXPECT_EQ(CommonTools::testHPGLCmdType("EA"), 8);
    EXPECT_EQ(CommonTools::testHPGLCmdType("PD"), 0);
    EXPECT_EQ(CommonTools::testHPGLCmdType("EP"), -1);

    QRect r;
    r.setCoords(0, 0, 2646, 2646);
    CommonTools::makeBoundRect(r, 100);
    int x1, y1, x2, y2;
    r.getCoords(&x1, &y1, &x2, &y2);
    // QRect here just holds the four numbers for one comparison; as a rectangle its last two would
    // be width and height, not corners.
    EXPECT_EQ(QRect(x1, y1, x2, y2), QRect(0, 0, 100, 100));
    // The call changes `r` in place, so the corners are set again before the next one.
    r.setCoords(0, 0, 2646, 2646);
    CommonTools::makeBoundRect(r, 300);
    r.getCoords(&x1, &y1, &x2, &y2);
    EXPECT_EQ(QRect(x1, y1, x2, y2), QRect(0, 0, 0, 0));

    EXPECT_EQ(CommonTools::supportedPlotFiles(), QStringLiteral("*.hpgl *.prn *.plt *.hpg *.p01 *.p00 *.tmp"));
}

} // namespace
