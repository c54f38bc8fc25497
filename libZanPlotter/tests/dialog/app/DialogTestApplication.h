#pragma once

#include "ZanGuiApplication.h"

#include <QStringList>

namespace DialogTest {

// The GUI application object of these tests: folder choosers answer from a
// script, questions with a set answer, and both are recorded.
class DialogTestApplication : public ZanSystem::ZanApplication
{
public:
    DialogTestApplication(int& argc, char** argv) : ZanSystem::ZanApplication(argc, argv) {}

    QString getExistingDirectory(const QString& caption, const QString& dir, QWidget* parent = nullptr) override;
    void displayWarning(const QString& text, const QString& title = QString(),
                        QWidget* parent = nullptr) const override;
    void displayError(const QString& text, const QString& title = QString(),
                      QWidget* parent = nullptr) const override;
    bool confirmContinue(const QString& text, const QString& title = QString(),
                         QWidget* parent = nullptr) const override;

    static DialogTestApplication* instance();

    QStringList folders;          // answers of the folder chooser, in order; empty: cancelled
    bool answer = true;           // answer to every question
    mutable QStringList asked;    // questions, warnings and errors shown
    QStringList chooserStarts;    // where each chooser started

    void reset()
    {
        folders.clear();
        answer = true;
        asked.clear();
        chooserStarts.clear();
    }
};

} // namespace DialogTest
