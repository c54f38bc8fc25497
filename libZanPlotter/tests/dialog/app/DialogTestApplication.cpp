/*
 * Replaces the interactive dialogs: an override records its text or start folder and returns at
 * once, so a test never waits for a user.
 */
#include "DialogTestApplication.h"

#include "TestSupport.h"

namespace DialogTest {

QString DialogTestApplication::getExistingDirectory(const QString&, const QString& dir, QWidget*)
{
    chooserStarts.append(dir);
    // Taken from the front, so each call uses up one scripted folder.
    return folders.isEmpty() ? QString() : folders.takeFirst();
}

void DialogTestApplication::displayWarning(const QString& text, const QString&, QWidget*) const
{
    asked.append(text);
}

void DialogTestApplication::displayError(const QString& text, const QString&, QWidget*) const
{
    asked.append(text);
}

bool DialogTestApplication::confirmContinue(const QString& text, const QString&, QWidget*) const
{
    asked.append(text);
    return answer;
}

DialogTestApplication* DialogTestApplication::instance()
{
    // Unchecked cast: it holds only for an application made by createTestApplication().
    return static_cast<DialogTestApplication*>(ZanSystem::ZanCoreApplication::instance());
}

} // namespace DialogTest

namespace ZanTest {

QApplication* createTestApplication(int& argc, char** argv)
{
    return new DialogTest::DialogTestApplication(argc, argv);
}

} // namespace ZanTest
