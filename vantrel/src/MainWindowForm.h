#pragma once

// The window's form, generated from PlotMainWindow.ui. Its class is the
// Ui_MainWindow that the form's texts are translated under ("MainWindow");
// the framework's own main-window form has the same class name, so this one
// is kept in a namespace of its own to stay a separate class.
#include "PlotJobTableWidget.h"

#include <QtCore/QVariant>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QWidget>

namespace ZanSystem {
namespace Vantrel {
namespace Form {
#include "ui_PlotMainWindow.h"
} // namespace Form
} // namespace Vantrel
} // namespace ZanSystem
