/*
 * Feeds HPGL text with labels to CHPGLData and compares the whole command text after MakeValid, so
 * commands around a label are checked as well as its strokes.
 */
#include "Hpgl/HPGLData.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

using namespace ZanSystem;

namespace {

struct LabelCase
{
    const char* name;
    const char* text;
    const char* strokes;
};

class LabelStrokes : public ::testing::TestWithParam<LabelCase> {};

// The fixture font's "A" draws 9 font units right and advances (18, 30);
// the reference sizes make that 90 right and an advance of (180, 300).
TEST_P(LabelStrokes, LabelsBecomePenCommands)
{
    // The font is looked up beside the test executable; a missing copy stops the case here instead
    // of showing up as wrong strokes.
    ASSERT_TRUE(QFile::exists(QCoreApplication::applicationDirPath() + "/" + CHPGLData::kBigFontPath));
    const LabelCase& c = GetParam();
    CHPGLData data;
    data = c.text;
    ASSERT_TRUE(data.MakeValid());
    EXPECT_EQ(data.toString().toStdString(), c.strokes) << c.name;
}

// DI0,1 turns (x,y) into (-y,x), so the advance (180,300) becomes (-300,180). At 400 units per cm,
// SI0.5,1.5 advances (200,600).
const LabelCase kLabels[] = {
    {"absolute", "IN;PU100,50;LBA\x03;PD0,0;", "IN;PU100,50;PU100,50;PD190,50;PU280,350;PD0,0;"},
    {"relative: absolute strokes, then back", "PR;PU100,50;LBA\x03;PD10,0;",
     "PR;PU100,50;PA;PU100,50;PD190,50;PU280,350;PU100,50;PR;PD10,0;"},
    {"character size in cm", "SI0.5,1.5;LBA\x03;", "SI0.5,1.5;PU0,0;PD100,0;PU200,600;"},
    {"direction", "DI0,1;LBA\x03;", "DI0,1;PU0,0;PD0,90;PU-300,180;"},
    {"a character without definition", "LBZA\x03;", "PU0,0;PD90,0;PU180,300;"},
    {"DT terminator", "DT*;LBA*;PU5,5;", "DT*;PU0,0;PD90,0;PU180,300;PU5,5;"},
};

INSTANTIATE_TEST_SUITE_P(Labels, LabelStrokes, ::testing::ValuesIn(kLabels), ZanTest::CaseName());

} // namespace
