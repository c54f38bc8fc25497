// A stand-in plot plug-in that proves the core's loader: its engine
// answers every job with the word "FAKE_ENGINE".
#include "Vantrel2.h"
#include "VantrelFactory2.h"

namespace {

// Refuses jobs with a null pointer and an error text, and has no widgets or devices to offer. Only
// the capability mask is real state.
class FakeEngine : public ZanSystem::Vantrel2
{
public:
    // Bit 0 is set whatever the caller passes: a mask of 6 reads back as 7, and 0 as 1.
    void setCapablities(unsigned int mask) override { m_caps = mask | 1u; }
    unsigned int capablities() const override { return m_caps; }
    ZanSystem::AbstractPlotJobPtr addPlotJob(const QString&, const ZanSystem::PlotClientInfo&, QString& error) override
    {
        error = QStringLiteral("FAKE_ENGINE");
        return {};
    }
    ZanSystem::AbstractPlotJobPtr addPlotJobRemote(const QString& xml, const ZanSystem::PlotClientInfo& c, QString& e) override
    {
        return addPlotJob(xml, c, e);
    }
    bool previewPlotJob(const QString&, QWidget*, unsigned int, QString&) override { return false; }
    ZanSystem::SettingsWidget* settingsWidget() override { return nullptr; }
    ZanSystem::PlotDeviceWidget* deviceWidget() override { return nullptr; }
    ZanSystem::PlotDeviceWidget* deviceWidgetZanshare() override { return nullptr; }
    ZanSystem::PlotJobListWidget* jobListWidget() override { return nullptr; }
    QList<ZanSystem::PlotDeviceInfo> localDeviceInfos() override { return {}; }
    ZanSystem::AbstractPlotJobPtr previewAddedPlotJob() override { return {}; }

private:
    unsigned int m_caps = 0xFFFFFFFFu;
};

class FakeFactory : public ZanSystem::VantrelFactory2
{
public:
    ZanSystem::Vantrel2* createManager() override
    {
        // One engine serves all calls, so its mask is shared between callers and none of them may
        // delete it.
        static FakeEngine engine;
        return &engine;
    }
};

} // namespace

// C linkage keeps the symbol name unmangled, so it can be looked up in the loaded library as plain
// "plotterplugin".
extern "C" Q_DECL_EXPORT ZanSystem::VantrelFactory2* plotterplugin()
{
    static FakeFactory factory;
    return &factory;
}
