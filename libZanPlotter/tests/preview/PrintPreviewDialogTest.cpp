/*
 * Drives the preview window through its zoom box and buttons and reads the effect back from the Qt
 * preview widget inside it. The fixture gives the window a printer that writes a PDF into a
 * temporary directory and paints one simple page, so no real device is involved. Zoom goes both
 * ways: text in the box sets the widget's factor, and the buttons and the first showing update the
 * box. The plot button only emits a request, and only when the window has a printer.
 */
#include "Dialog/PrintPreviewDialog.h"
#include "ZanLocale.h"
#include "support/PreviewSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

// A window on a PDF printer, as a preview makes it, without its preview.
class PreviewDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the
        // members without checking them.
        ASSERT_TRUE(m_dir.isValid());
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(m_dir.filePath(QStringLiteral("preview.pdf")));
        m_printer.setPageSize(QPageSize(QPageSize::A4));
        m_dialog = new PrintPreviewDialog(nullptr, &m_printer, nullptr, Qt::Window);
        m_widget = m_dialog->previewWidget();
        // A page to show, as a preview paints it.
        QObject::connect(m_widget, &QPrintPreviewWidget::paintRequested, [](QPrinter* printer) {
            QPainter painter(printer);
            painter.drawRect(QRect(10, 10, 100, 100));
        });
        m_box = m_dialog->findChild<QComboBox*>();
        ASSERT_TRUE(m_box);
    }
    void TearDown() override
    {
        // The window goes before the printer it points to, which is a member and outlives
        // TearDown. If the window has already been deleted, the QPointer is null and the delete
        // does nothing.
        delete m_dialog.data();
    }

    // Expected texts come from ZanLocale instead of being written out, so the tests do not fix how
    // a percentage looks.
    QString boxText(double factor) const { return ZanLocale().formatPercentage(factor, ZanLocale::WithUnit); }

    // Typed into the zoom box and confirmed with Return.
    void type(const QString& text)
    {
        // Emptied first, or the keys would add to the text already there.
        m_box->lineEdit()->clear();
        QTest::keyClicks(m_box->lineEdit(), text);
        QTest::keyClick(m_box->lineEdit(), Qt::Key_Return);
    }

    QTemporaryDir m_dir;
    QPrinter m_printer{QPrinter::ScreenResolution};
    QPointer<PrintPreviewDialog> m_dialog;
    QPrintPreviewWidget* m_widget = nullptr;
    QComboBox* m_box = nullptr;
};

} // namespace

TEST_F(PreviewDialogTest, ZoomBoxOffersEightFactorsAndTheFourthIsOneToOne)
{
    ASSERT_EQ(m_box->count(), 8);
    EXPECT_EQ(m_box->itemText(0), boxText(0.125));
    EXPECT_EQ(m_box->itemText(7), boxText(8.0));
    // Moves the zoom away from 1.0, so that the result below can only come from the chosen entry.
    m_widget->setZoomFactor(2.0);
    // Emits the box's signal as a user's choice would, without opening its list. The call returns
    // false if no signal takes a QString.
    ASSERT_TRUE(QMetaObject::invokeMethod(m_box, "activated", Q_ARG(QString, m_box->itemText(3))));
    EXPECT_DOUBLE_EQ(m_widget->zoomFactor(), 1.0);
}

TEST_F(PreviewDialogTest, TypedZoomIsCappedAndTextThatIsNoZoomChangesNothing)
{
    struct Case { const char* typed; double zoom; };
    // 2000% is read as 20.0 and kept, while 2500% would be 25 and ends at kMaxZoom. In the last
    // three rows 0.75 is the factor set beforehand, so it stands for no change.
    const Case cases[] = {
        {"150%", 1.5},
        {"2500%", PrintPreviewDialog::kMaxZoom},
        {"2000%", 20.0},
        {"plenty", 0.75},
        {"0%", 0.75},
        {"-50%", 0.75},
    };
    for (const Case& c : cases) {
        // Set again for each case, so the zoom of the case before cannot pass for an unchanged
        // one.
        m_widget->setZoomFactor(0.75);
        type(QString::fromLatin1(c.typed));
        EXPECT_DOUBLE_EQ(m_widget->zoomFactor(), c.zoom) << c.typed;
    }
    // What did not read stays typed in the box.
    m_widget->setZoomFactor(0.75);
    type(QStringLiteral("plenty"));
    EXPECT_EQ(m_box->currentText(), QStringLiteral("plenty"));
}

TEST_F(PreviewDialogTest, ZoomButtonsStepByTheirFactorAndTheBoxFollows)
{
    m_widget->setZoomFactor(1.0);
    ASSERT_TRUE(ZanTest::clickPreviewButton(m_dialog, PrintPreviewDialog::tr("Zoom In")));
    ASSERT_TRUE(ZanTest::clickPreviewButton(m_dialog, PrintPreviewDialog::tr("Zoom In")));
    // Two clicks multiply: from 1.0 the zoom reaches about 1.2594, and one click out divides by
    // the step again.
    const double twice = PrintPreviewDialog::kZoomStep * PrintPreviewDialog::kZoomStep;
    // The step is written out as a number here, so a changed kZoomStep fails the test instead of
    // changing the expectation with it.
    EXPECT_NEAR(m_widget->zoomFactor(), 1.122208506340478 * 1.122208506340478, 1e-12);
    EXPECT_EQ(m_box->currentText(), boxText(twice));
    ASSERT_TRUE(ZanTest::clickPreviewButton(m_dialog, PrintPreviewDialog::tr("Zoom Out")));
    EXPECT_NEAR(m_widget->zoomFactor(), PrintPreviewDialog::kZoomStep, 1e-12);
    EXPECT_EQ(m_box->currentText(), boxText(PrintPreviewDialog::kZoomStep));
}

TEST_F(PreviewDialogTest, ViewButtonsSwitchBetweenOnePageAndAll)
{
    // The widget starts with a single page, so the view of all pages is asked for first; the other
    // order would not show that the buttons work.
    ASSERT_TRUE(ZanTest::clickPreviewButton(m_dialog, PrintPreviewDialog::tr("Multi View")));
    EXPECT_EQ(m_widget->viewMode(), QPrintPreviewWidget::AllPagesView);
    ASSERT_TRUE(ZanTest::clickPreviewButton(m_dialog, PrintPreviewDialog::tr("Single View")));
    EXPECT_EQ(m_widget->viewMode(), QPrintPreviewWidget::SinglePageView);
}

TEST_F(PreviewDialogTest, ShowingFitsThePageAndTheBoxShowsTheFactor)
{
    // Setting a factor puts the widget into custom zoom, so FitInView afterwards must come from
    // showing the window.
    m_widget->setZoomFactor(4.0);
    m_dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog));
    EXPECT_EQ(m_widget->zoomMode(), QPrintPreviewWidget::FitInView);
    EXPECT_LT(m_widget->zoomFactor(), 4.0);
    EXPECT_EQ(m_box->currentText(), boxText(m_widget->zoomFactor()));
}

TEST_F(PreviewDialogTest, PlotButtonAsksOnceWithTheWindow)
{
    QSignalSpy requests(m_dialog.data(), &PrintPreviewDialog::plotRequest);
    ASSERT_TRUE(ZanTest::clickPreviewButton(m_dialog, PrintPreviewDialog::tr("Plot")));
    ASSERT_EQ(requests.count(), 1);
    // The signal carries the window as a void pointer, so the comparison is by address.
    EXPECT_EQ(requests.at(0).at(0).value<void*>(), static_cast<void*>(m_dialog.data()));
    EXPECT_EQ(m_dialog->printer(), &m_printer);
    EXPECT_EQ(m_dialog->preview(), nullptr);
}

TEST(PreviewDialog, WithoutAPrinterThePlotButtonAsksNothing)
{
    PrintPreviewDialog dialog(nullptr, nullptr, nullptr, Qt::Window);
    // The dialog lives on the stack; deleting itself on close would free memory it does not own.
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    QSignalSpy requests(&dialog, &PrintPreviewDialog::plotRequest);
    ASSERT_TRUE(ZanTest::clickPreviewButton(&dialog, PrintPreviewDialog::tr("Plot")));
    EXPECT_EQ(requests.count(), 0);
    EXPECT_EQ(dialog.printer(), nullptr);
}
