#include "ZanCoreApplication.h"

#include "DefaultLogger.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <cstdio>

namespace ZanSystem {

namespace {

ZanCoreApplication* s_instance = nullptr;
std::atomic<bool> s_share{false};
std::atomic<bool> s_suppressBoxes{false};
ZanCoreApplication::DisplayObserver s_displayObserver;

QString& pluginsOverride()
{
    static QString path;
    return path;
}

bool canShowBox()
{
    return !s_suppressBoxes && qApp && QThread::currentThread() == qApp->thread()
        && QGuiApplication::platformName() != QLatin1String("offscreen")
        && QGuiApplication::platformName() != QLatin1String("minimal");
}

} // namespace

ZanCoreApplication::ZanCoreApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    s_instance = this;
}

ZanCoreApplication::~ZanCoreApplication()
{
    if (s_instance == this)
        s_instance = nullptr;
}

ZanCoreApplication* ZanCoreApplication::instance()
{
    return s_instance;
}

QDir ZanCoreApplication::pluginsDir() const
{
    return pluginsDirectory();
}

QDir ZanCoreApplication::pluginsDirectory()
{
    if (!pluginsOverride().isEmpty())
        return QDir(pluginsOverride());
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../plugins"));
}

void ZanCoreApplication::setPluginsDirectory(const QString& path)
{
    pluginsOverride() = path;
}

QString ZanCoreApplication::appDataLocation() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString ZanCoreApplication::applicationShortName() const
{
    return m_shortName.isEmpty() ? applicationName() : m_shortName;
}

void ZanCoreApplication::setApplicationShortName(const QString& name)
{
    m_shortName = name;
}

QString ZanCoreApplication::fullName() const
{
    const QString version = applicationVersion();
    return version.isEmpty() ? applicationName() : applicationName() + QLatin1Char(' ') + version;
}

QString ZanCoreApplication::buildNumber() const
{
    return QStringLiteral(ZAN_BUILD_NUMBER);
}

int ZanCoreApplication::processCommandLine(const QStringList& arguments)
{
    for (const QString& arg : arguments.mid(1)) {
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            std::fprintf(stdout, "Usage: %s [option=value ...]\n", qPrintable(applicationName()));
            return 0;
        }
        if (arg == QLatin1String("--version")) {
            std::fprintf(stdout, "%s\n", qPrintable(fullName()));
            return 0;
        }
    }
    return -1;
}

void ZanCoreApplication::advanceStartUpStage()
{
    if (m_stage != StageFinished)
        m_stage = StartUpStage(int(m_stage) + 1);
}

void ZanCoreApplication::displayError(const QString& text, const QString& title, QWidget* parent)
{
    if (s_displayObserver) {
        s_displayObserver(DisplayedError, text);
        return;
    }
    const QString t = title.isEmpty() ? tr("Error") : title;
    if (canShowBox())
        QMessageBox::critical(parent, t, text);
    else
        writeLogLine(LogError, t + QStringLiteral(": ") + text);
}

void ZanCoreApplication::displayWarning(const QString& text, const QString& title, QWidget* parent)
{
    if (s_displayObserver) {
        s_displayObserver(DisplayedWarning, text);
        return;
    }
    const QString t = title.isEmpty() ? tr("Warning") : title;
    if (canShowBox())
        QMessageBox::warning(parent, t, text);
    else
        writeLogLine(LogWarning, t + QStringLiteral(": ") + text);
}

bool ZanCoreApplication::confirmContinue(const QString& text, const QString& title, QWidget* parent)
{
    if (s_displayObserver)
        return s_displayObserver(AskedQuestion, text);
    if (!canShowBox())
        return true;
    return QMessageBox::question(parent, title.isEmpty() ? tr("Confirm") : title, text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString ZanCoreApplication::getSaveFileName(const QStringList& filters, const QString& caption, const QString& dir,
                                           int* selectedFilter, QWidget* parent)
{
    QString chosenFilter;
    // Qt's own dialog, so that it behaves alike on every platform plug-in.
    const QString path = QFileDialog::getSaveFileName(parent, caption, dir, filters.join(QStringLiteral(";;")),
                                                      &chosenFilter, QFileDialog::DontUseNativeDialog);
    if (selectedFilter)
        *selectedFilter = filters.indexOf(chosenFilter);
    return path;
}

void ZanCoreApplication::setMessageBoxesSuppressed(bool suppressed)
{
    s_suppressBoxes = suppressed;
}

bool ZanCoreApplication::messageBoxesSuppressed()
{
    return s_suppressBoxes;
}

void ZanCoreApplication::setDisplayObserver(DisplayObserver observer)
{
    s_displayObserver = std::move(observer);
}

bool shareProgram()
{
    return s_share;
}

void setShareProgram(bool share)
{
    s_share = share;
}

} // namespace ZanSystem
