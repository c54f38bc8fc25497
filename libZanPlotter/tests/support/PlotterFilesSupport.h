/*
 * Helpers and a test fixture for tests that compare, write or lock plotter configuration files.
 * Around each test the fixture clears the configuration folder and swaps in a file-backed
 * credential store under the sandbox, so nothing leaks from one test into the next. Tests read
 * expected files from the test data folder and compare XML through its canonical text.
 * ReadOnlyFolder provokes write failures for as long as it lives.
 */
#pragma once

#include "CredentialStore.h"
#include "FileCredentialStore.h"
#include "PlotUtils.h"
#include "TestSupport.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

namespace PlotterFiles {

inline QString fixture(const QString& name)
{
    return QStringLiteral(ZAN_TEST_DATA_DIR "/plotterfiles/") + name;
}

inline QString configFolder()
{
    bool ok = false;
    return ZanSystem::Plot::PlotUtils::configLocation(&ok).filePath(QStringLiteral("ZAN Plotter"));
}

inline QString readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

inline bool writeAll(const QString& path, const QString& text)
{
    // QFile does not create missing folders, so the path is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

// An element in a form that ignores attribute order and blank text.
inline QString canonical(const QDomElement& e)
{
    QStringList attributes;
    const QDomNamedNodeMap map = e.attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QDomAttr a = map.item(i).toAttr();
        attributes << a.name() + QLatin1Char('=') + a.value();
    }
    // The attribute map promises no order, so sorting is what makes equal elements give equal
    // text: y="2" x="1" on element a comes out as <a x=1 y=2>.
    std::sort(attributes.begin(), attributes.end());
    QString out = QLatin1Char('<') + e.tagName() + QLatin1Char(' ') + attributes.join(QLatin1Char(' ')) + QLatin1Char('>');
    for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement())
            out += canonical(n.toElement());
        else if (n.isText() || n.isCDATASection())
            out += n.toCharacterData().data().trimmed();
    }
    // The closing mark keeps nesting visible: without it, c inside b and c after b would give the
    // same text.
    return out + QStringLiteral("</>");
}

inline QString canonicalXml(const QString& xml)
{
    QDomDocument doc;
    if (!doc.setContent(xml))
        return QStringLiteral("not XML: ") + xml;
    return canonical(doc.documentElement());
}

// A folder nobody may write into, root included (whose writes a mode alone
// does not stop): the immutable flag for root, the mode for others.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString& path) : m_path(path)
    {
        // Without root, taking away the write permission is enough; the owner can still list and
        // enter the folder.
        if (geteuid() != 0) {
            m_ok = QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
            return;
        }
        // The descriptor stays open until the destructor, which restores the flags through it.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
        if (m_fd < 0)
            return;
        // m_flags keeps the flags found here. Where the file system has no such flags, m_ok stays
        // false, so a test must ask ok() before expecting writes to fail.
        if (ioctl(m_fd, FS_IOC_GETFLAGS, &m_flags) == 0) {
            int flags = m_flags | FS_IMMUTABLE_FL;
            m_ok = ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~ReadOnlyFolder()
    {
        if (m_fd >= 0) {
            if (m_ok)
                ioctl(m_fd, FS_IOC_SETFLAGS, &m_flags);
            ::close(m_fd);
        } else if (m_ok) {
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    bool ok() const { return m_ok; }

private:
    QString m_path;
    int m_fd = -1;
    int m_flags = 0;
    bool m_ok = false;
};

// Fresh configuration folders and a credential store of the test's own.
class PlotterFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(configFolder()).removeRecursively();
        const QString storePath = ZanTest::sandboxDir() + QStringLiteral("/store/credentials.json");
        QDir(QFileInfo(storePath).absolutePath()).removeRecursively();
        m_store.reset(new ZanSystem::FileCredentialStore(storePath));
        ZanSystem::CredentialStore::setInstance(m_store.get());
    }
    void TearDown() override
    {
        // m_store still owns the store, so the global pointer is cleared before the fixture
        // destroys it.
        ZanSystem::CredentialStore::setInstance(nullptr);
        QDir(QFileInfo(m_store->filePath()).absolutePath()).removeRecursively();
        QDir(configFolder()).removeRecursively();
    }

    QString storedSecret(const QString& key)
    {
        QString secret, error;
        bool found = false;
        EXPECT_TRUE(m_store->readSecret(key, secret, found, error)) << qPrintable(error);
        // The marker tells a missing key from one stored with an empty secret.
        return found ? secret : QStringLiteral("<none>");
    }

    std::unique_ptr<ZanSystem::FileCredentialStore> m_store;
};

} // namespace PlotterFiles
