#pragma once

#include "ZanErrors.h"

#include <QCoreApplication>
#include <QDockWidget>

namespace ZanSystem {

// A dock of the main window that holds one panel of a known type.
template <class WidgetType>
class PanelDockWidget : public QDockWidget
{
public:
    explicit PanelDockWidget(const QString& title, QWidget* parent = nullptr) : QDockWidget(title, parent) {}

    // The panel; FatalError when the dock holds something else.
    WidgetType* widget() const
    {
        WidgetType* panel = qobject_cast<WidgetType*>(QDockWidget::widget());
        if (!panel)
            ::boost::throw_exception(
                FatalError(QCoreApplication::translate("ZanSystem::MainWindow", "Unexpected Widget Type")),
                ::boost::source_location("src/MainWindow", 46, BOOST_CURRENT_FUNCTION));
        return panel;
    }
};

} // namespace ZanSystem
