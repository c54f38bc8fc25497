#pragma once

#include <QMessageBox>
#include <QString>

namespace ZanSystem {
namespace Vantrel {

// The program's own message boxes. While boxes are suppressed (the headless
// service, tests) the text goes to the log and the default answer is taken.
class MessageBoxes
{
public:
    static QMessageBox::StandardButton show(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
};

} // namespace Vantrel
} // namespace ZanSystem
