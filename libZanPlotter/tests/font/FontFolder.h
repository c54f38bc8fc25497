#pragma once

#include "TestSupport.h"
#include "ZanCoreApplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace ZanTest {

// A plug-ins folder of its own for one test, with a plot module folder whose
// "fonts" folder holds the fixture tables asked for.
class FontFolder
{
public:
    explicit FontFolder(bool withFontsFolder = true)
        : m_dir(QDir(sandboxDir()).filePath(QStringLiteral("plugins-XXXXXX")))
    {
        EXPECT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(withFontsFolder ? QStringLiteral("plot/fonts") : QStringLiteral("plot"));
        ZanSystem::ZanCoreApplication::setPluginsDirectory(m_dir.path());
    }
    ~FontFolder() { ZanSystem::ZanCoreApplication::setPluginsDirectory(QString()); }
    FontFolder(const FontFolder&) = delete;
    FontFolder& operator=(const FontFolder&) = delete;

    QString fontsPath() const { return m_dir.path() + QStringLiteral("/plot/fonts"); }

    // Copies the fixture into the fonts folder under `as` (its own name when empty).
    void add(const QString& fixture, const QString& as = QString()) const
    {
        const QString target = fontsPath() + QLatin1Char('/') + (as.isEmpty() ? fixture : as);
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(fixturePath(fixture), target)) << qPrintable(fixture);
    }

    // The shared test main is built once, without this executable's fixture
    // folder, so the folder is taken from the definition here.
    static QString fixturePath(const QString& fixture)
    {
        return QStringLiteral(ZAN_TEST_DATA_DIR "/font/") + fixture;
    }

private:
    QTemporaryDir m_dir;
};

} // namespace ZanTest
