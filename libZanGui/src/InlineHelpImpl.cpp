/*
 * Writes a help line to the main window's label, either for a limited time or until it is
 * replaced. Without an application, main window or label the line is dropped.
 */
#include "InlineHelpImpl.h"

#include "MainWindow.h"
#include "ZanLabel.h"

#include "Utility.h"
#include "ZanCoreApplication.h"

#include <QTimer>

namespace ZanSystem {

namespace {
// How long a line stays, by duration 0, 1 and 2.
constexpr int kShownFor[] = {2000, 5000, 10000}; // ms
}

int InlineHelpImpl::shownFor(int duration)
{
    // The range test guards the table index; duration 1 gives 5000.
    return duration >= TwoSeconds && duration <= TenSeconds ? kShownFor[duration] : 0;
}

void InlineHelpImpl::printLine(const std::wstring& line)
{
    const ZanCoreApplication* app = ZanCoreApplication::instance();
    auto* window = app ? qobject_cast<MainWindow*>(app->mainWindow()) : nullptr;
    ZanLabel* label = window ? window->helpLabel() : nullptr;
    if (!label)
        return;
    QString text;
    Utility::stringConvert(line, text);
    const int shown = shownFor(m_duration);
    if (shown > 0) {
        text.remove(QStringLiteral("<br>"));
        label->setText(text);
        // With the label as context, the call is dropped if the label is destroyed first.
        QTimer::singleShot(shown, label, &QLabel::clear);
    } else {
        // Set before the breaks are removed, so the tooltip keeps them.
        label->setToolTip(text);
        text.remove(QStringLiteral("<br>"));
        label->setText(text);
    }
}

} // namespace ZanSystem
