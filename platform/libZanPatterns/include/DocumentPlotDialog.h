#pragma once

#include "PlotDeviceInfo.h"
#include "PlotterInfo.h"
#include "ZanDialog.h"

class QLabel;

namespace ZanSystem {

// What the document libraries' plot dialogs share: the device the plot
// goes to (the engine's first device) and, for tests, a fixed answer.
class DocumentPlotDialog : public ZanDialog
{
    Q_OBJECT
public:
    explicit DocumentPlotDialog(QWidget* parent = nullptr);

    // Accepted or Rejected without showing; -1 shows the dialog for real.
    static void setTestAnswer(int answer);
    // How often a dialog of the libraries was run since the last reset.
    static int execCount();
    static void resetExecCount();

    int exec() override;

    PlotterInfo plotterInfo() const;
    PlotDeviceInfo currentDeviceInfo() const;
    void hideDeviceWidget();
    bool isDeviceWidgetHidden() const { return m_deviceHidden; }

protected:
    QLabel* m_deviceLabel;

private:
    bool m_deviceHidden = false;
};

} // namespace ZanSystem
