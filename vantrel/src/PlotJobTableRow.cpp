#include "PlotJobTableRow.h"

#include <QBrush>
#include <QFont>
#include <QTableWidget>

#include <cmath>

namespace ZanSystem {
namespace Vantrel {

namespace {

const int kBytesPerKB = 1024;
const int kPausedWeight = 75;
const int kNormalWeight = 50;
const QColor kPausedColour(255, 0, 0);

} // namespace

PlotJobTableRow::PlotJobTableRow(const AbstractPlotJobPtr& job)
    : m_job(job)
{
    for (Item*& item : m_items)
        item = nullptr;
    recreateItems();
    connect(job.get(), &AbstractPlotJob::statusChanged, this, &PlotJobTableRow::on_plotJob_statusChanged);
    connect(job.get(), &AbstractPlotJob::progressChanged, this, &PlotJobTableRow::on_plotJob_progressChanged);
    connect(job.get(), &AbstractPlotJob::priorityChanged, this, &PlotJobTableRow::on_plotJob_priorityChanged);
}

PlotJobTableRow::~PlotJobTableRow()
{
    // Off the job's signals while the row still holds the job: its last
    // holder may be a queue thread, and the base destructor runs after the
    // members are gone.
    disconnect(m_job.get(), nullptr, this, nullptr);
    if (m_itemsOwned)
        qDeleteAll(m_items, m_items + kColumnCount);
}

void PlotJobTableRow::forgetItems()
{
    if (m_itemsOwned)
        qDeleteAll(m_items, m_items + kColumnCount);
    m_itemsOwned = false;
    for (Item*& item : m_items)
        item = nullptr;
}

QString PlotJobTableRow::deviceName() const
{
    return m_job->deviceInfo().name;
}

bool PlotJobTableRow::isPaused() const
{
    return m_job->status() == PlotJobPaused;
}

int PlotJobTableRow::rowIndexInTable() const
{
    Item* device = m_items[DeviceColumn];
    if (!device || !device->tableWidget())
        return -1;
    return device->row();
}

PlotJobTableRow* PlotJobTableRow::getRow(QTableWidgetItem* item)
{
    Item* own = dynamic_cast<Item*>(item);
    return own ? own->owner() : nullptr;
}

void PlotJobTableRow::recreateItems()
{
    if (m_itemsOwned)
        qDeleteAll(m_items, m_items + kColumnCount);
    m_itemsOwned = true;
    for (Item*& item : m_items) {
        item = new Item(this);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }
    updateItems();
}

QString PlotJobTableRow::sizeString(int bytes)
{
    if (bytes >= kBytesPerKB)
        return QStringLiteral("%1 KB").arg(bytes / kBytesPerKB);
    return QStringLiteral("%1 B").arg(bytes);
}

void PlotJobTableRow::updateItems()
{
    if (!m_items[DeviceColumn])
        return;
    const int priority = m_job->priority();
    QString priorityText;
    if (priority == 0)
        priorityText = tr("Processing");
    else if (isPaused())
        priorityText = tr("Paused");
    else
        priorityText = QStringLiteral("%1 job(s) ahead").arg(priority);
    const PlotClientInfo& client = m_job->clientInfo();

    m_items[DeviceColumn]->setText(deviceDisplayName());
    m_items[PriorityColumn]->setText(priorityText);
    m_items[DocumentColumn]->setText(m_job->name());
    m_items[SizeColumn]->setText(sizeString(m_job->rawDataSize()));
    m_items[ProgressColumn]->setText(jobProgressString(m_job));
    m_items[AccountColumn]->setText(client.account);
    m_items[AddressColumn]->setText(client.address);
    m_items[SubmitTimeColumn]->setText(m_job->submitDateTime().toString(Qt::TextDate));
}

QString PlotJobTableRow::deviceDisplayName() const
{
    const PlotDeviceInfo& device = m_job->deviceInfo();
    QString text;
    if (device.type == PlotDevicePlotterType)
        text = QStringLiteral("%2: %3").arg(tr("Plotter"), device.name);
    else if (device.type == PlotDevicePrinterType)
        text = QStringLiteral("%2: %3").arg(tr("Printer"), device.name);
    else
        text = QStringLiteral("Unknown: %2").arg(device.name);
    if (isPaused())
        text = tr("Paused") + QLatin1Char('\n') + text;
    return text;
}

QString PlotJobTableRow::jobProgressString(const AbstractPlotJobPtr& job)
{
    switch (job->status()) {
    case PlotJobWaiting:
    case PlotJobPaused:
        return tr("Pending");
    case PlotJobProcessing:
        // std::lround rounds halves away from zero.
        return QString::number(std::lround(job->progress() * 100.0)) + QLatin1Char('%');
    case PlotJobError:
        return tr("Error:%1").arg(job->errorMessage());
    default:
        return QString();
    }
}

void PlotJobTableRow::showPaused(bool paused)
{
    Item* device = m_items[DeviceColumn];
    if (!device)
        return;
    device->setForeground(QBrush(paused ? kPausedColour : QColor(Qt::black)));
    QFont font = device->font();
    font.setWeight(paused ? kPausedWeight : kNormalWeight);
    device->setFont(font);
}

void PlotJobTableRow::pause()
{
    m_job->pause();
    showPaused(true);
}

void PlotJobTableRow::continuee()
{
    m_job->continuee();
    showPaused(false);
}

void PlotJobTableRow::on_plotJob_statusChanged(const QString&)
{
    updateItems();
    if (m_job->status() > PlotJobProcessing)
        emit plotJobDone();
}

void PlotJobTableRow::on_plotJob_progressChanged(double)
{
    updateItems();
}

void PlotJobTableRow::on_plotJob_priorityChanged(int priority)
{
    updateItems();
    emit plotJobPriorityChanged(priority);
}

} // namespace Vantrel
} // namespace ZanSystem
