#pragma once

#include "TestSupport.h"

#include "ZanCoreApplication.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ZanTest {

// Clean settings, the fake tool and key modules, and a working folder whose
// "icons/" the fake tools and keys take their pictures from.
class LayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings().clear();
        ZanSystem::ZanCoreApplication::setPluginsDirectory(QStringLiteral(ZAN_FAKE_PLUGINS));
        m_previous = QDir::currentPath();
        QDir(m_dir.path()).mkdir(QStringLiteral("icons"));
        QDir::setCurrent(m_dir.path());
    }
    void TearDown() override
    {
        QDir::setCurrent(m_previous);
        ZanSystem::ZanCoreApplication::setPluginsDirectory(QString());
        QSettings().clear();
    }
    // A square picture of one colour at `name` in the working folder.
    void image(const QString& name, int side, const QColor& colour)
    {
        QImage picture(side, side, QImage::Format_ARGB32);
        picture.fill(colour);
        picture.save(m_dir.filePath(name));
    }

    QTemporaryDir m_dir;
    QString m_previous;
};

} // namespace ZanTest
