/*
 * Shows a message box or, when the application suppresses them, logs its title and text and
 * returns an answer at once. The icon sets the log level, and the answer comes from the default
 * button or the offered set, so callers handle both cases alike.
 */
#include "MessageBoxes.h"

#include "DefaultLogger.h"
#include "ZanCoreApplication.h"

namespace ZanSystem {
namespace Vantrel {

namespace {

LogLevel levelOf(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Critical:
        return LogError;
    case QMessageBox::Warning:
        return LogWarning;
    // Question, Information and NoIcon are all logged as information.
    default:
        return LogInfo;
    }
}

// The answer an unattended box gives: its default, else its first button.
QMessageBox::StandardButton unattendedAnswer(QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    if (defaultButton != QMessageBox::NoButton)
        return defaultButton;
    // Goes up from the lowest button bit, so "first" means lowest value, not place on screen:
    // Yes|No (0x4000|0x10000) without a default gives Yes.
    for (unsigned bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
        if (buttons & bit)
            return QMessageBox::StandardButton(bit);
    }
    return QMessageBox::NoButton;
}

} // namespace

QMessageBox::StandardButton MessageBoxes::show(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                               const QString& text, QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    // Tested before the box is built, so an unattended run never waits in exec().
    if (ZanCoreApplication::messageBoxesSuppressed()) {
        writeLogLine(levelOf(icon), title + QStringLiteral(": ") + text);
        return unattendedAnswer(buttons, defaultButton);
    }
    QMessageBox box(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace Vantrel
} // namespace ZanSystem
