// The network device manager reading its settings with a credential store
// that takes nothing.
#include "CredentialStore.h"
#include "Device/Network/PlotDeviceNetworkMgr.h"
#include "TestSupport.h"
#include "support/FreshEngineState.h"

#include <QSettings>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

const char* const kPasswordKey = "plot/network_device_conn_settings/password";

class RefusingStore : public CredentialStore
{
public:
    bool readSecret(const QString&, QString&, bool& found, QString&) override
    {
        found = false;
        return true;
    }
    bool writeSecret(const QString&, const QString&, QString& error) override
    {
        error = QStringLiteral("locked");
        return false;
    }
    bool removeSecret(const QString&, QString&) override { return true; }
};

} // namespace

TEST(RefusingStore, ClearPasswordStaysWhereTheStoreRefusesIt)
{
    RefusingStore store;
    const ZanTest::FreshEngineState fresh;
    CredentialStore::setInstance(&store);
    QSettings().setValue(QLatin1String(kPasswordKey), QStringLiteral("old clear"));
    PlotDeviceNetworkMgr* manager = PlotDeviceNetworkMgr::instance();
    ASSERT_TRUE(ZanTest::waitFor([manager] { return !manager->isRunning(); }));
    EXPECT_EQ(manager->connSettings().password, QStringLiteral("old clear"));
    EXPECT_EQ(QSettings().value(QLatin1String(kPasswordKey)).toString(), QStringLiteral("old clear"));

    // A new password never goes into the settings in the clear, and the
    // old one, no longer the user's, goes.
    PlotNetworkConnSettings settings = manager->connSettings();
    settings.password = QStringLiteral("new");
    manager->saveConnSettings(settings);
    EXPECT_FALSE(QSettings().contains(QLatin1String(kPasswordKey)));
    EXPECT_EQ(manager->connSettings().password, QStringLiteral("new"));
    CredentialStore::setInstance(nullptr);
}
