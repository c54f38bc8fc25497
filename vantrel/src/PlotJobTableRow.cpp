/*
 * Turns one plot job into a row of table cells and keeps their text in step with the job. Status
 * and progress signals lead to updateItems, which rewrites the cells from the job; the place in
 * the queue is read on demand instead. Ownership of the cells moves: recreateItems makes cells the
 * row must delete, itemsPlaced leaves them to the table, and forgetItems drops the pointers, after
 * which updates do nothing.
 */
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

// The Priority cell: its text is the job's place whenever it is asked for.
class PriorityItem : public PlotJobTableRow::Item
{
public:
    using Item::Item;

    // Text is computed on each request, so a repaint is enough to show a new place. Other roles,
    // such as the alignment, come from the stored cell.
    QVariant data(int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return owner()->priorityText();
        return Item::data(role);
    }
};

} // namespace

bool PlotJobTableRow::Item::operator<(const QTableWidgetItem& other) const
{
    // The pointer cast gives null for a cell of another kind, which then falls back to Qt's own
    // comparison. Rows not yet given a place compare as equal at 0.
    const Item* item = dynamic_cast<const Item*>(&other);
    return item ? m_row->m_sortPlace < item->m_row->m_sortPlace : QTableWidgetItem::operator<(other);
}

PlotJobTableRow::PlotJobTableRow(const AbstractPlotJobPtr& job)
    : m_job(job)
    , m_priority(job->priority())
{
    for (Item*& item : m_items)
        item = nullptr;
    recreateItems();
    connect(job.get(), &AbstractPlotJob::statusChanged, this, &PlotJobTableRow::on_plotJob_statusChanged);
    connect(job.get(), &AbstractPlotJob::progressChanged, this, &PlotJobTableRow::on_plotJob_progressChanged);
}

PlotJobTableRow::~PlotJobTableRow()
{
    // Off the job's signals while the row still holds the job: its last
    // holder may be a queue thread, and the base destructor runs after the
    // members are gone.
    disconnect(m_job.get(), nullptr, this, nullptr);
    // Placed cells are left alone here, as the table deletes them.
    if (m_itemsOwned)
        qDeleteAll(m_items, m_items + kColumnCount);
}

// With the pointers null, updateItems and showPaused return at once and rowIndexInTable gives -1,
// so a late job signal cannot touch deleted cells.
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

// Old cells are deleted only while the row owns them. The new ones belong to the row until
// itemsPlaced is called again.
void PlotJobTableRow::recreateItems()
{
    if (m_itemsOwned)
        qDeleteAll(m_items, m_items + kColumnCount);
    m_itemsOwned = true;
    for (int column = 0; column < kColumnCount; ++column) {
        Item* item = column == PriorityColumn ? new PriorityItem(this) : new Item(this);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        m_items[column] = item;
    }
    updateItems();
}

// Whole kilobytes, rounded down: 1023 gives "1023 B", 1536 gives "1 KB", and there is no larger
// unit.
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
    const PlotClientInfo& client = m_job->clientInfo();

    m_items[DeviceColumn]->setText(deviceDisplayName());
    // Shown from the job whatever is stored; storing it repaints the cell.
    m_items[PriorityColumn]->setText(priorityText());
    m_items[DocumentColumn]->setText(m_job->name());
    m_items[SizeColumn]->setText(sizeString(m_job->rawDataSize()));
    m_items[ProgressColumn]->setText(jobProgressString(m_job));
    m_items[AccountColumn]->setText(client.account);
    m_items[AddressColumn]->setText(client.address);
    m_items[SubmitTimeColumn]->setText(m_job->submitDateTime().toString(Qt::TextDate));
}

QString PlotJobTableRow::deviceDisplayName() const
{
    // arg fills the markers from the lowest number up, so %2 takes the type and %3 the name.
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

QString PlotJobTableRow::priorityText() const
{
    const int priority = m_job->priority();
    // An ended job has no place (-1) in the moment before its row leaves.
    if (priority < 0 || m_job->isDone())
        return QString();
    // Tested before the pause, so place 0 reads "Processing" either way. At place 3 a paused job
    // reads "Paused", a waiting one "3 job(s) ahead".
    if (priority == 0)
        return tr("Processing");
    if (isPaused())
        return tr("Paused");
    return QStringLiteral("%1 job(s) ahead").arg(priority);
}

// Reports each change once, since the look itself stores the new place. The table's sort tick
// depends on that: another caller would use up the change.
bool PlotJobTableRow::lookAtPriority()
{
    const int priority = m_job->priority();
    if (priority == m_priority)
        return false;
    m_priority = priority;
    return true;
}

QString PlotJobTableRow::jobProgressString(const AbstractPlotJobPtr& job)
{
    switch (job->status()) {
    case PlotJobWaiting:
    case PlotJobPaused:
        return tr("Pending");
    // Progress is a fraction of 1: 0.125 becomes 12.5 and shows as 13%.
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
    // font() returns a copy, so the changed weight must be set back.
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
    // Relies on the numeric order of the status values: any above PlotJobProcessing counts as
    // ended. The signal may repeat, which the table's set of done rows absorbs.
    if (m_job->status() > PlotJobProcessing)
        emit plotJobDone();
}

void PlotJobTableRow::on_plotJob_progressChanged(double)
{
    updateItems();
}

} // namespace Vantrel
} // namespace ZanSystem
