/*
 * Checks that a bitmap attached to a QImage gives out rows inside the image and null outside it,
 * and that writing to a row leaves the caller's image as it was.
 */
#include "Hpgl/MyBitmap.h"

#include <gtest/gtest.h>

using namespace ZanSystem;

TEST(MyBitmap, RowsOnlyInsideTheImage)
{
    CMyBitmap empty;
    EXPECT_EQ(empty.GetLine(0), nullptr);
    EXPECT_EQ(empty.GetWidthBytes(), 0);
    EXPECT_FALSE(empty.Attach(nullptr));

    QImage image(5, 3, QImage::Format_Grayscale8);
    image.fill(7);
    CMyBitmap b;
    ASSERT_TRUE(b.Attach(&image));
    EXPECT_EQ(b.Width(), 5);
    EXPECT_EQ(b.Height(), 3);
    // QImage pads rows to four bytes, so five grey pixels take eight bytes.
    EXPECT_EQ(b.GetWidthBytes(), image.bytesPerLine());
    EXPECT_EQ(b.GetLine(-1), nullptr);
    EXPECT_EQ(b.GetLine(b.Height()), nullptr);
    ASSERT_NE(b.GetLine(2), nullptr);
    EXPECT_EQ(b.GetLine(2) - b.GetLine(0), 2 * b.GetWidthBytes());
}

TEST(MyBitmap, WritingARowLeavesTheAttachedImage)
{
    QImage image(4, 2, QImage::Format_Grayscale8);
    image.fill(7);
    CMyBitmap b;
    ASSERT_TRUE(b.Attach(&image));
    // QImage shares its pixels between copies until one is written, so this write must separate
    // the two.
    b.GetLine(1)[2] = 99;
    EXPECT_EQ(image.constScanLine(1)[2], 7);
    EXPECT_EQ(b.GetLine(1)[2], 99);

    // A new image resets the cached row size.
    QImage wide(40, 1, QImage::Format_RGB32);
    ASSERT_TRUE(b.Attach(&wide));
    EXPECT_EQ(b.GetWidthBytes(), wide.bytesPerLine());
}
