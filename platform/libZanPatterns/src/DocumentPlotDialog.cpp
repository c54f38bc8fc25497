/*
 * Gives the plot dialogs their common label, buttons and device lookup, and lets tests answer them
 * without a user. The fixed answer and the run counter are shared by the whole process, so a test
 * that sets them has to reset them for the next one.
 */
#include "DocumentPlotDialog.h"

#include "Vantrel2.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include <atomic>

namespace ZanSystem {

namespace {

// Qt's Rejected is 0 and Accepted is 1, which leaves negative values free to mean no fixed answer.
std::atomic<int> s_testAnswer{-1};
std::atomic<int> s_execCount{0};

} // namespace

DocumentPlotDialog::DocumentPlotDialog(QWidget* parent)
    : ZanDialog(parent)
    , m_deviceLabel(new QLabel(this))
{
    // Passing `this` installs the layout on the dialog; derived constructors rely on that when
    // they add widgets through layout().
    QVBoxLayout* layout = new QVBoxLayout(this);
    m_deviceLabel->setText(currentDeviceInfo().name);
    layout->addWidget(m_deviceLabel);
    QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &DocumentPlotDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DocumentPlotDialog::reject);
    layout->addWidget(buttons);
}

void DocumentPlotDialog::setTestAnswer(int answer)
{
    s_testAnswer = answer;
}

int DocumentPlotDialog::execCount()
{
    return s_execCount;
}

void DocumentPlotDialog::resetExecCount()
{
    s_execCount = 0;
}

int DocumentPlotDialog::exec()
{
    // Counted before the answer is looked at, so answered and really shown dialogs both count.
    ++s_execCount;
    const int answer = s_testAnswer;
    if (answer < 0)
        return ZanDialog::exec();
    // Closes through the normal Qt path, so the result is set and the finished signals go out
    // although nothing was shown.
    done(answer);
    return answer;
}

PlotterInfo DocumentPlotDialog::plotterInfo() const
{
    const PlotDeviceInfo device = currentDeviceInfo();
    PlotterInfo info;
    info.deviceName = device.name;
    info.model = device.model;
    return info;
}

PlotDeviceInfo DocumentPlotDialog::currentDeviceInfo() const
{
    Vantrel2* engine = Vantrel2::instance();
    const QList<PlotDeviceInfo> devices = engine ? engine->localDeviceInfos() : QList<PlotDeviceInfo>();
    // Without an engine or devices the result is a default PlotDeviceInfo, so callers need no null
    // check.
    return devices.isEmpty() ? PlotDeviceInfo() : devices.first();
}

void DocumentPlotDialog::hideDeviceWidget()
{
    m_deviceHidden = true;
    m_deviceLabel->hide();
}

} // namespace ZanSystem
