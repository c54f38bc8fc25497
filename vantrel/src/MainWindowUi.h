#pragma once

#include "MainWindowForm.h"
#include "PlotMainWindow.h"

class QAction;
class QMenu;

namespace ZanSystem {
namespace Vantrel {

// The form with the menus and actions found by object name in the core's menu bar.
class PlotMainWindow::MainWindowUi : public Form::Ui_MainWindow
{
public:
    void setupMenu(PlotMainWindow* window);
    void translateActions();

    QMenu* menuLanguage = nullptr;
    QMenu* menuOptions = nullptr;
    QMenu* menuUnit = nullptr;
    QMenu* menuHelp = nullptr;
    QAction* actDeviceConfigs = nullptr;
    QAction* actDeviceStatus = nullptr;
    QAction* actAutoLang = nullptr;
    QAction* actConnSettings = nullptr;
    QAction* actAbout = nullptr;
    QAction* action_Quit = nullptr;
    QAction* actMm = nullptr;
    QAction* actCm = nullptr;
    QAction* actIn = nullptr;
    QAction* actionCheckUpdates = nullptr;
};

} // namespace Vantrel
} // namespace ZanSystem
