/*
 * Builds the marker plot dialog on top of the shared one by adding a device widget below its label
 * and buttons. The engine's widget is preferred; without an engine or a widget from it, a small
 * local class presents the device the base dialog found.
 */
#include "PlotItemDialog.h"

#include "DocumentMak.h"

#include "PlotDeviceWidget.h"
#include "Vantrel2.h"

#include <QLayout>

namespace ZanSystem {

namespace {

// Without the engine's own list: its first device.
class FirstDeviceWidget : public PlotDeviceWidget
{
public:
    explicit FirstDeviceWidget(const PlotDeviceInfo& device, QWidget* parent)
        : PlotDeviceWidget(parent)
        , m_device(device)
    {
    }
    PlotDeviceInfo deviceInfo() const override { return m_device; }
    // With no device found the name is empty, and the settings count as invalid.
    bool isSettingsValid() const override { return !m_device.name.isEmpty(); }
    void showDir(bool) const override {}

private:
    PlotDeviceInfo m_device;
};

} // namespace

PlotItemDialog::PlotItemDialog(const boost::shared_ptr<DocumentMak>& document, int page, QWidget* parent)
    : DocumentPlotDialog(parent)
    , m_document(document)
    , m_page(page)
    , m_deviceWidget(nullptr)
{
    Vantrel2* engine = Vantrel2::instance();
    m_deviceWidget = engine ? engine->deviceWidget() : nullptr;
    // Taking the widget as a child gives the dialog ownership, so Qt deletes it with the dialog.
    if (m_deviceWidget)
        m_deviceWidget->setParent(this);
    else
        m_deviceWidget = new FirstDeviceWidget(currentDeviceInfo(), this);
    // The layout exists because the base constructor has already installed it.
    layout()->addWidget(m_deviceWidget);
}

void PlotItemDialog::saveCustomPaper()
{
}

} // namespace ZanSystem
