/*
 * Builds the preview window in its constructor: Qt's preview widget fills the dialog, and a tool
 * bar with the zoom box and buttons is inserted above the pages. Typed or chosen zoom text goes
 * through zoomActivated to the widget, while the zoom buttons scale it by a step; updateZoomLevel
 * carries the resulting factor back into the box. The box pointer is still null when
 * previewChanged is connected, so updateZoomLevel tests it before use. Printing is only requested,
 * by a signal that passes the dialog itself.
 */
#include "PrintPreviewDialog.h"

#include "ZanErrors.h"
#include "ZanLocale.h"

#include <QComboBox>
#include <QFile>
#include <QIcon>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ZanSystem {
namespace Plot {

namespace {

const char kSourceFile[] = "src/Dialog/PrintPreviewDialog";
const int kWidth = 800;  // px
const int kHeight = 600; // px
const int kZoomBoxMinWidth = 100; // px
// Factors, with 1.0 as actual size. A chosen entry is applied by parsing its text again, so
// nothing depends on its index.
const double kZoomFactors[] = {0.125, 0.25, 0.5, 1.0, 1.5, 2.0, 4.0, 8.0};
// How zoom factors are shown in the zoom box.
const int kPercentOptions = ZanLocale::WithUnit;

} // namespace

PrintPreviewDialog::PrintPreviewDialog(PlotPrintPreview* preview, QPrinter* printer, QWidget* parent,
                                       Qt::WindowFlags flags)
    : ZanDialog(parent)
    , m_printer(printer)
{
    // Closing deletes the dialog, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(kWidth, kHeight);
    setWindowFlags(flags);

    // Qt's widget cannot stand on a null printer; without one it keeps its own
    // and the plot button stays inert.
    m_previewWidget = printer ? new QPrintPreviewWidget(printer, this) : new QPrintPreviewWidget(this);
    m_previewWidget->setZoomFactor(1.0);
    // This fit to the width lasts until showEvent, which fits the whole page instead.
    m_previewWidget->fitToWidth();
    // A fit follows every resize of the window: the box shows what it gave.
    connect(m_previewWidget, &QPrintPreviewWidget::previewChanged, this, &PrintPreviewDialog::updateZoomLevel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_previewWidget);

    // The tool bar goes above the pages, into the widget's own layout.
    auto* previewLayout = qobject_cast<QVBoxLayout*>(m_previewWidget->layout());
    // The check comes before the tool bar is created, so a throw leaves no parentless widget
    // behind.
    if (!previewLayout)
        throwInvalidOperation(BOOST_CURRENT_FUNCTION, kSourceFile, __LINE__);

    auto* toolBar = new QToolBar;
    m_zoomBox = new QComboBox;
    m_zoomBox->setEditable(true);
    // A typed zoom is applied, not added to the eight factors.
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    m_zoomBox->setMinimumWidth(kZoomBoxMinWidth);
    const ZanLocale locale;
    for (double factor : kZoomFactors)
        m_zoomBox->addItem(locale.formatPercentage(factor, kPercentOptions));
    // Return needs its own connection: with NoInsert, the box does not emit activated for typed
    // text that matches no entry.
    connect(m_zoomBox->lineEdit(), &QLineEdit::returnPressed, this, &PrintPreviewDialog::zoomWasEdited);
    connect(m_zoomBox, QOverload<const QString&>::of(&QComboBox::activated), this,
            &PrintPreviewDialog::zoomActivated);

    m_zoomInButton = addToolButton(QStringLiteral(":/images/zoomin.png"), tr("Zoom In"));
    m_zoomOutButton = addToolButton(QStringLiteral(":/images/zoomout.png"), tr("Zoom Out"));
    m_singleViewButton = addToolButton(QStringLiteral(":/images/pageone.png"), tr("Single View"));
    m_multiViewButton = addToolButton(QStringLiteral(":/images/pagemulti.png"), tr("Multi View"));
    m_plotButton = addToolButton(QStringLiteral(":/images/print.png"), tr("Plot"));
    // The empty QOverload picks the slots without arguments. The double versions would take the
    // checked flag of clicked as their factor, and false would become 0.
    connect(m_zoomInButton, &QToolButton::clicked, this, QOverload<>::of(&PrintPreviewDialog::zoomIn));
    connect(m_zoomOutButton, &QToolButton::clicked, this, QOverload<>::of(&PrintPreviewDialog::zoomOut));
    connect(m_singleViewButton, &QToolButton::clicked, m_previewWidget, &QPrintPreviewWidget::setSinglePageViewMode);
    connect(m_multiViewButton, &QToolButton::clicked, m_previewWidget, &QPrintPreviewWidget::setAllPagesViewMode);
    connect(m_plotButton, &QToolButton::clicked, this, &PrintPreviewDialog::print);

    toolBar->addWidget(m_zoomBox);
    toolBar->addWidget(m_zoomInButton);
    toolBar->addWidget(m_zoomOutButton);
    toolBar->addSeparator();
    toolBar->addWidget(m_singleViewButton);
    toolBar->addWidget(m_multiViewButton);
    toolBar->addSeparator();
    toolBar->addWidget(m_plotButton);
    previewLayout->insertWidget(0, toolBar);

    // Only stored and handed out by preview(); the pages come from the preview widget.
    m_preview = preview;
}

PrintPreviewDialog::~PrintPreviewDialog() = default;

// The button comes back without a parent. The caller has to add it to the tool bar, which then
// owns it.
QToolButton* PrintPreviewDialog::addToolButton(const QString& icon, const QString& toolTip)
{
    auto* button = new QToolButton;
    button->setToolTip(toolTip);
    button->setText(toolTip);
    // The text stands in for an icon the resources do not hold.
    if (QFile::exists(icon))
        button->setIcon(QIcon(icon));
    else
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

PlotPrintPreview* PrintPreviewDialog::preview() const
{
    return m_preview;
}

QPrinter* PrintPreviewDialog::printer() const
{
    return m_printer;
}

QPrintPreviewWidget* PrintPreviewDialog::previewWidget() const
{
    if (!m_previewWidget)
        throwInvalidOperation(BOOST_CURRENT_FUNCTION, kSourceFile, __LINE__);
    return m_previewWidget;
}

// The parsed value is used as a factor, so 0.5 shows the page at half size and 25.0 is cut to
// 20.0. The negated comparison also turns away a NaN, which a plain test for <= 0.0 would let
// through.
void PrintPreviewDialog::zoomActivated(const QString& text)
{
    if (!m_previewWidget)
        return;
    const ZanParseResult result = ZanLocale().parsePercentage(text);
    // Text that is no zoom stays in the box and changes nothing.
    if (!result.succeeded() || !(result.value > 0.0))
        return;
    m_previewWidget->setZoomFactor(std::min(result.value, kMaxZoom));
}

void PrintPreviewDialog::zoomWasEdited()
{
    if (m_zoomBox)
        zoomActivated(m_zoomBox->currentText());
}

void PrintPreviewDialog::zoomIn(double factor)
{
    if (!m_previewWidget)
        return;
    // The step multiplies the current factor: from 1.0, one kZoomStep gives about 1.122 and six
    // give nearly 2.0.
    m_previewWidget->zoomIn(factor);
    updateZoomLevel();
}

void PrintPreviewDialog::zoomIn()
{
    zoomIn(kZoomStep);
}

void PrintPreviewDialog::zoomOut(double factor)
{
    if (!m_previewWidget)
        return;
    // Divides by the factor, so one step out undoes one step in.
    m_previewWidget->zoomOut(factor);
    updateZoomLevel();
}

void PrintPreviewDialog::zoomOut()
{
    zoomOut(kZoomStep);
}

// Without a printer nothing is emitted. The dialog travels as void*, so a receiver must cast it
// back to exactly PrintPreviewDialog*.
void PrintPreviewDialog::print()
{
    if (m_previewWidget && m_printer)
        emit plotRequest(this);
}

void PrintPreviewDialog::showEvent(QShowEvent* event)
{
    ZanDialog::showEvent(event);
    // Runs at each show event, so a zoom set earlier gives way to the whole-page fit.
    m_previewWidget->fitInView();
    updateZoomLevel();
}

void PrintPreviewDialog::updateZoomLevel()
{
    if (!m_zoomBox || !m_previewWidget)
        return;
    // The blocker keeps the box from announcing its own refresh as a change. setEditText alters
    // only the edit line, so a factor between the entries, such as 1.122, can be shown.
    const QSignalBlocker blocker(m_zoomBox);
    m_zoomBox->setEditText(ZanLocale().formatPercentage(m_previewWidget->zoomFactor(), kPercentOptions));
}

} // namespace Plot
} // namespace ZanSystem
