/*
 * Borrows the plot engine's device widget and adds it to the dialog's horizontal layout, which
 * reparents it; without an engine or a widget the dialog opens with its own controls and the
 * stored pointer stays null.
 */
#include "DeviceConfigsDialog.h"

#include "ui_DeviceConfigsDialog.h"

#include "PlotDeviceWidget.h"
#include "Vantrel2.h"

namespace ZanSystem {
namespace Vantrel {

DeviceConfigsDialog::DeviceConfigsDialog(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui_DeviceConfigsDialog)
{
    m_ui->setupUi(this);
    if (Vantrel2* engine = Vantrel2::instance()) {
        m_deviceWidget = engine->deviceWidget();
        if (m_deviceWidget) {
            m_deviceWidget->showDir(true);
            m_ui->horizontalLayout->addWidget(m_deviceWidget);
        }
    }
}

DeviceConfigsDialog::~DeviceConfigsDialog()
{
    delete m_ui;
}

void DeviceConfigsDialog::accept()
{
    done(QDialog::Accepted);
}

} // namespace Vantrel
} // namespace ZanSystem
