#pragma once

#include "Dialog/PrintPreviewDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QToolButton>
#include <QWidget>

namespace ZanTest {

// The print preview windows now shown, oldest first.
inline QList<ZanSystem::Plot::PrintPreviewDialog*> shownPreviewDialogs()
{
    QList<ZanSystem::Plot::PrintPreviewDialog*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<ZanSystem::Plot::PrintPreviewDialog*>(widget))
            if (dialog->isVisible())
                found.append(dialog);
    return found;
}

// Presses a preview window's tool button of that tool tip, as the user does.
inline bool clickPreviewButton(ZanSystem::Plot::PrintPreviewDialog* dialog, const QString& toolTip)
{
    for (QToolButton* button : dialog->findChildren<QToolButton*>())
        if (button->toolTip() == toolTip) {
            button->click();
            return true;
        }
    return false;
}

// Runs what closed windows and finished previews left for deletion.
inline void runDeferredDeletes()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace ZanTest
