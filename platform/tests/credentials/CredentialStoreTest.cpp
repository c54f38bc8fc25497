/*
 * Checks a file-backed secret store both through its own calls and through what it leaves on disk:
 * permissions, raw bytes, and contents after a refused write. The fixture supplies a path inside
 * the test sandbox, and a small helper folds the outcomes of a lookup into one string, so a single
 * comparison tells them apart. The last case does without the fixture and works on the
 * process-wide instance, which it sets back to the default before it ends.
 */
#include "TestSupport.h"

#include "CredentialStore.h"
#include "FileCredentialStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace ZanSystem;

namespace {

class FileStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = ZanTest::sandboxDir() + QStringLiteral("/credentials-test");
        QDir(m_dir).removeRecursively();
        // The folder is two levels deep and not created here, so a first write has to make it, and
        // a test can check the permissions the store gave it.
        m_path = m_dir + QStringLiteral("/secrets/credentials.json");
    }
    void TearDown() override { QDir(m_dir).removeRecursively(); }

    QString m_dir;
    QString m_path;
};

QString read(CredentialStore& store, const QString& key, bool* readOk = nullptr)
{
    QString secret, error;
    bool found = false;
    const bool ok = store.readSecret(key, secret, found, error);
    if (readOk)
        *readOk = ok;
    return !ok ? QStringLiteral("<error>") : found ? secret : QStringLiteral("<none>");
}

} // namespace

TEST_F(FileStore, KeepsSecretsInAFileOnlyItsOwnerCanReach)
{
    FileCredentialStore store(m_path);
    EXPECT_EQ(read(store, QStringLiteral("a")), QStringLiteral("<none>"));
    // Looking up a key must not create the file.
    EXPECT_FALSE(QFile::exists(m_path));

    QString error;
    const QString secret = QStringLiteral("p\u00e4ss \"w\u00f6rd\" \u7ed8");
    ASSERT_TRUE(store.writeSecret(QStringLiteral("a"), secret, error)) << qPrintable(error);
    // An empty secret still counts as present, and the slash is part of the key.
    ASSERT_TRUE(store.writeSecret(QStringLiteral("b/c"), QString(), error));
    EXPECT_EQ(read(store, QStringLiteral("a")), secret);
    EXPECT_EQ(read(store, QStringLiteral("b/c")), QString());

    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(m_path) & others, 0);
    EXPECT_TRUE(QFile::permissions(m_path) & QFileDevice::ReadOwner);
    EXPECT_EQ(QFile::permissions(QFileInfo(m_path).absolutePath()) & others, 0);
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // These bytes are the UTF-8 form of the secret's first four characters, so the secret must not
    // stand in the file as plain text.
    EXPECT_FALSE(file.readAll().contains("p\xc3\xa4ss"));

    // A second store on the same file, as another program of the suite.
    FileCredentialStore other(m_path);
    EXPECT_EQ(read(other, QStringLiteral("a")), secret);
    ASSERT_TRUE(other.removeSecret(QStringLiteral("a"), error));
    // `store` was made before `other` removed the key, so it must notice a change made through
    // another object.
    EXPECT_EQ(read(store, QStringLiteral("a")), QStringLiteral("<none>"));
    EXPECT_EQ(read(store, QStringLiteral("b/c")), QString());
    EXPECT_TRUE(store.removeSecret(QStringLiteral("never there"), error));
}

TEST_F(FileStore, TakesBackAFileOthersCouldRead)
{
    FileCredentialStore store(m_path);
    QString error;
    ASSERT_TRUE(store.writeSecret(QStringLiteral("k"), QStringLiteral("v"), error));
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_EQ(read(store, QStringLiteral("k")), QStringLiteral("v"));
    // The read both returned the value and took away the permission added above.
    EXPECT_FALSE(QFile::permissions(m_path) & QFileDevice::ReadOther);
}

TEST_F(FileStore, ADamagedFileIsReportedAndNotOverwritten)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text breaks off where the value of "k" should begin, so it is not valid JSON.
    file.write("{ \"secrets\": { \"k\": ");
    file.close();
    FileCredentialStore store(m_path);
    bool ok = true;
    EXPECT_EQ(read(store, QStringLiteral("k"), &ok), QStringLiteral("<error>"));
    EXPECT_FALSE(ok);
    QString error;
    EXPECT_FALSE(store.writeSecret(QStringLiteral("k"), QStringLiteral("v"), error));
    EXPECT_TRUE(error.contains(m_path)) << qPrintable(error);
    EXPECT_FALSE(store.removeSecret(QStringLiteral("k"), error));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{ \"secrets\": { \"k\": "));
}

TEST(CredentialStoreInstance, DefaultIsTheFileStoreOfTheUsersDataFolder)
{
    CredentialStore::setInstance(nullptr);
    auto* store = dynamic_cast<FileCredentialStore*>(CredentialStore::instance());
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->filePath().startsWith(ZanTest::sandboxDir())) << qPrintable(store->filePath());
    EXPECT_TRUE(store->filePath().endsWith(QStringLiteral("/ZAN Credentials/credentials.json")));
    FileCredentialStore installed(ZanTest::sandboxDir() + QStringLiteral("/x.json"));
    CredentialStore::setInstance(&installed);
    EXPECT_EQ(CredentialStore::instance(), &installed);
    // `installed` is a local object, so it must be taken out before the test returns. The default
    // that comes back is the same object as before, not a new one.
    CredentialStore::setInstance(nullptr);
    EXPECT_EQ(CredentialStore::instance(), store);
}
