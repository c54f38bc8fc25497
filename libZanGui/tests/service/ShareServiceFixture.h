#pragma once

#include "support/ShareTestServer.h"

#include "service/AbstractService.h"
#include "service/SymRequest.h"
#include "service/TcpRequestImpl.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <memory>

// Step limit of the client's transport in the tests, in ms.
constexpr int kTestStepLimit = 200;

class TestService : public ZanSystem::AbstractService
{
public:
    explicit TestService(QWidget* parent = nullptr)
        : AbstractService(parent)
    {
        static_cast<ZanSystem::TcpRequestImpl*>(request()->impl())->setTimeout(kTestStepLimit);
    }
    using AbstractService::request;
    using AbstractService::sessionKey;
};

// Sets (or, with an invalid value, removes) the setting "share/server".
inline void setServerSetting(const QVariant& address)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("personal"));
    if (address.isValid())
        settings.setValue(QStringLiteral("share/server"), address);
    else
        settings.remove(QStringLiteral("share/server"));
}

// A fresh server per test, found by the client through "share/server".
class ShareServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<ShareTestServer>();
        setServerSetting(QStringLiteral("127.0.0.1:%1").arg(server->port()));
        service = std::make_unique<TestService>();
    }
    void TearDown() override
    {
        service.reset();
        server.reset();
        setServerSetting(QVariant());
    }

    // Connected and logged in to the share "shop" as "ann".
    void signIn()
    {
        ASSERT_EQ(connectService(), QByteArray());
        ASSERT_FALSE(service->login(QStringLiteral("ann"), QStringLiteral("pw"), QStringLiteral("shop")).isEmpty());
        ASSERT_EQ(service->sessionKey(), server->key());
    }

    QByteArray connectService() { return service->connect("unused.invalid", "1"); }

    std::unique_ptr<ShareTestServer> server;
    std::unique_ptr<TestService> service;
};
