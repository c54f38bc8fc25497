/*
 * Passes the parent to QWidget and gives printTestPage its empty default.
 */
#include "AbstractPlotterPrefWidget.h"

namespace ZanSystem {
namespace Plot {

AbstractPlotterPrefWidget::AbstractPlotterPrefWidget(QWidget* parent)
    : QWidget(parent)
{
}

void AbstractPlotterPrefWidget::printTestPage()
{
}

} // namespace Plot
} // namespace ZanSystem
