/*
 * Fills an icon list with local plotters, system printers, remote devices and shared plotters, and
 * edits them through a wizard dialog and a pair of folder controls. An item carries the device's
 * full name as its tool tip and its kind as item data, by which deviceInfo and the Remove button
 * choose the manager to ask. Add, Configure and Remove store their change through a manager, then
 * rebuild the list and emit settingsChanged. The device chosen last is kept in application
 * properties, the default one in QSettings.
 */
#include "PlotDeviceWidgetImpl.h"

#include "Device/Network/PlotDeviceNetworkMgr.h"
#include "Device/PlotDevicePrinterMgr.h"
#include "Device/PrintSystemLock.h"
#include "Device/Plotter/PlotDevicePlotterMgr.h"
#include "Device/Plotter/PlotDevicePlotterMgr2.h"
#include "Dialog/DialogConstants.h"
#include "Dialog/PlotDeviceIcons.h"
#include "Dialog/PlotterConfigurationDialog.h"
#include "PlotLogger.h"
#include "ui_PlotServer.h"

#include "ZanCoreApplication.h"

#include <QDateTime>
#include <QDebug>
#include <QLabel>
#include <QPrinterInfo>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>

namespace ZanSystem {
namespace Plot {

namespace {

// Gives the free functions here the same translation context as the widget class.
QString trWidget(const char* text)
{
    return QCoreApplication::translate("ZanSystem::Plot::PlotDeviceWidgetImpl", text);
}

QString inUseText(const QString& name)
{
    return trWidget("This directory is in used by %1.").arg(name);
}

// Every system printer, then the local plotters: the devices that may
// write plot files into a folder.
QList<PlotDeviceInfo> folderOwners()
{
    QList<PlotDeviceInfo> all = PlotDevicePrinterMgr::instance()->deviceInfos(false);
    all += PlotDevicePlotterMgr::instance()->deviceInfos();
    return all;
}

// The stored default for a builder of `kind`: empty when it is another kind's.
QString defaultTextFor(int kind)
{
    QSettings settings;
    const QString text = settings.value(_PLOT_PLOTTER_DEFAULT()).toString();
    // A missing type reads as 0, which is DeviceKindPrinter.
    return settings.value(_PLOT_PLOTTER_DEFAULT_TYPE(), 0).toInt() == kind ? text : QString();
}

int itemKind(const QListWidgetItem* item)
{
    return item->data(DeviceRoleKind).toInt();
}

} // namespace

// Shows the warning itself, so a caller just stops on false. An empty path passes, since no folder
// is claimed; with an empty `ownName` every owner of the folder counts as another device.
bool isValidDirectory(const QString& path, const QString& ownName)
{
    if (path.isEmpty())
        return true;
    for (const PlotDeviceInfo& info : folderOwners()) {
        if (info.pltFileDirectory == path && (ownName.isEmpty() || info.name != ownName)) {
            ZanCoreApplication::instance()->displayWarning(inUseText(info.name), QString(), nullptr);
            return false;
        }
    }
    return true;
}

bool chooseFreeFolder(const QString& ownName, QWidget* parent, QString& folder)
{
    // Kept apart because `folder` changes inside the loop. When two other devices use the wanted
    // folder the user is asked twice, and the later pick is the one returned.
    const QString wanted = folder;
    ZanCoreApplication* app = ZanCoreApplication::instance();
    for (const PlotDeviceInfo& info : folderOwners()) {
        // The device being edited may keep its own folder.
        if (info.pltFileDirectory != wanted || info.name == ownName)
            continue;
        if (!app->confirmContinue(inUseText(info.name), QString(), nullptr))
            return false;
        const QString dir = app->getExistingDirectory(QString(), wanted, parent);
        // An empty result means the folder dialog was cancelled; a folder in use has already been
        // reported by isValidDirectory.
        if (dir.isEmpty() || !isValidDirectory(dir, ownName))
            return false;
        folder = dir;
    }
    return true;
}

PlotDevicePlotterMgr2* sharedPlotterManager()
{
    try {
        return PlotDevicePlotterMgr2::instance();
    } catch (...) {
        PlotLogger::logErr(QStringLiteral("shared plotters are not available"));
        return nullptr;
    }
}

bool compareDeviceType(const PlotDeviceInfo& a, const PlotDeviceInfo& b)
{
    return a.type > b.type;
}

// The form, with the message label that showErrorMessage makes on demand.
class PlotDeviceWidgetImpl::PlotServerUi : public Ui_PlotServer
{
public:
    void setupUi(QWidget* widget);
    void initControls(QWidget* widget);
    QLabel* labelMessage = nullptr;
};

void PlotDeviceWidgetImpl::PlotServerUi::setupUi(QWidget* widget)
{
    Ui_PlotServer::setupUi(widget);
    labelMessage = nullptr;
}

void PlotDeviceWidgetImpl::PlotServerUi::initControls(QWidget*)
{
}

PlotDeviceWidgetImpl::PlotDeviceWidgetImpl(QWidget* parent)
    : PlotDeviceWidget(parent)
    , m_ui(new PlotServerUi)
{
    // The generated setupUi connects slots by name, which is how on_buttonAdd_clicked and its like
    // are reached. Renaming a form object or such a slot breaks the link without a compile error.
    m_ui->setupUi(this);
    // A double click has no slot named after it, so it is tied to the Configure button's slot by
    // hand.
    connect(m_ui->listPlotter, &QListWidget::itemDoubleClicked, this,
            &PlotDeviceWidgetImpl::on_buttonConfigure_clicked);
    // The list is rebuilt whenever the network manager reports that its device infos were queried.
    connect(PlotDeviceNetworkMgr::instance(), &PlotDeviceNetworkMgr::deviceInfosQueried, this,
            &PlotDeviceWidgetImpl::updatePlotterList);
    connect(m_ui->listPlotter, &QListWidget::itemSelectionChanged, this, &PlotDeviceWidget::settingsChanged);
    updatePlotterList();
    m_ui->listPlotter->setViewMode(QListView::IconMode);
    m_ui->listPlotter->setIconSize(QSize(kDeviceIconWidth, kDeviceIconHeight));
    m_ui->listPlotter->setFlow(QListView::LeftToRight);
    // Icon mode lets the user drag items about by default; this pins them to their places.
    m_ui->listPlotter->setMovement(QListView::Static);
}

PlotDeviceWidgetImpl::~PlotDeviceWidgetImpl()
{
    delete m_ui;
}

// Looks the selected device up afresh in its manager instead of keeping a copy in the item.
// Despite being const it has a side effect: a successful lookup records the device as the
// application's current one.
PlotDeviceInfo PlotDeviceWidgetImpl::deviceInfo() const
{
    PlotDeviceInfo result;
    const QList<QListWidgetItem*> selected = m_ui->listPlotter->selectedItems();
    // The same condition as isSettingsValid: with no selection or several, the caller gets a
    // default-constructed info.
    if (selected.size() != 1)
        return result;
    const QListWidgetItem* item = selected.first();
    const QString name = item->toolTip();
    const int kind = itemKind(item);
    bool ok = false;
    switch (kind) {
    case DeviceKindPlotter:
        result = PlotDevicePlotterMgr::instance()->getDeviceInfo(name, ok);
        break;
    case DeviceKindPrinter:
        result = PlotDevicePrinterMgr::instance()->getDeviceInfo(name, ok);
        break;
    case DeviceKindNetwork:
        result = PlotDeviceNetworkMgr::instance()->getDeviceInfo(name, PlotDeviceNetworkType, ok, true);
        break;
    case DeviceKindShared:
        if (PlotDevicePlotterMgr2* shared = sharedPlotterManager())
            result = shared->getDeviceInfo(name, ok);
        break;
    default:
        break;
    }
    // Returning here leaves the application properties as they were, so a failed lookup does not
    // replace the device chosen last.
    if (!ok && !name.isEmpty()) {
        PlotLogger::log(trWidget("Plotter not exist."), LogDebug);
        return result;
    }
    QObject* app = ZanCoreApplication::instance();
    // updatePlotterList reads these two back when it decides which item to select.
    app->setProperty(kPropCurrentPlotter, result.name);
    app->setProperty(kPropCurrentType, kind);
    return result;
}

bool PlotDeviceWidgetImpl::isSettingsValid() const
{
    return m_ui->listPlotter->selectedItems().size() == 1;
}

void PlotDeviceWidgetImpl::showDir(bool visible) const
{
    m_ui->groupDir->setVisible(visible);
}

void PlotDeviceWidgetImpl::showErrorMessage(const QString& text)
{
    if (text.isEmpty())
        return;
    // The label is made once, laid over the list, and reused for later messages. It belongs to the
    // list widget, so it is destroyed with it.
    if (!m_ui->labelMessage) {
        auto* layout = new QVBoxLayout(m_ui->listPlotter);
        m_ui->labelMessage = new QLabel(m_ui->listPlotter);
        m_ui->labelMessage->setMinimumSize(m_ui->listPlotter->size());
        m_ui->labelMessage->setWordWrap(true);
        m_ui->labelMessage->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_ui->labelMessage);
    }
    m_ui->labelMessage->setText(text);
}

void PlotDeviceWidgetImpl::resizeEvent(QResizeEvent* event)
{
    PlotDeviceWidget::resizeEvent(event);
    m_ui->listPlotter->setFlow(QListView::LeftToRight);
}

// The shown text is the name without its brand: "Foo 120" of brand "Foo" appears as "120", while
// the tool tip keeps "Foo 120". The managers must be asked by the tool tip, because the shown text
// may be shortened and need not be unique.
QListWidgetItem* PlotDeviceWidgetImpl::addItem(const QString& name, const QString& brand, int kind, int type,
                                               int iconType, const QString& iconText)
{
    QString shown = name;
    if (!brand.isEmpty())
        shown.remove(brand, Qt::CaseSensitive);
    shown = shown.trimmed();
    const QString def = defaultTextFor(kind);
    // Compared with the shown text, not the full name, because on_buttonSetDefault_clicked stores
    // the item's text.
    const bool isDefault = !def.isEmpty() && shown == def;
    auto* item = new QListWidgetItem(deviceIcon(kind, iconType, iconText, isDefault), shown);
    item->setToolTip(name);
    item->setTextAlignment(Qt::AlignHCenter);
    item->setSizeHint(QSize(kDeviceItemSide, kDeviceItemSide));
    // These roles let the slots choose a manager and rebuild the icon later without asking for the
    // device again.
    item->setData(DeviceRoleKind, kind);
    item->setData(DeviceRoleType, type);
    m_ui->listPlotter->addItem(item);
    return item;
}

void PlotDeviceWidgetImpl::getAvailablePlotterList()
{
    for (const PlotterConfig& config : PlotDevicePlotterMgr::instance()->plotterConfigs())
        addItem(config.name, config.brand, DeviceKindPlotter, PlotDevicePlotterType, PlotDevicePlotterType);
}

void PlotDeviceWidgetImpl::getAvailablePrinterList()
{
    // Qt's printer query goes through the print system lock, like the other calls into the print
    // system. Configured printers that are not installed at the moment are left out of the list
    // below.
    const QStringList installed = PrintSystemLock::call([] { return QPrinterInfo::availablePrinterNames(); });
    for (const PlotDeviceInfo& info : PlotDevicePrinterMgr::instance()->deviceInfos(true))
        if (installed.contains(info.name, Qt::CaseSensitive))
            addItem(info.name, info.brand, DeviceKindPrinter, PlotDevicePrinterType, PlotDevicePrinterType);
}

void PlotDeviceWidgetImpl::getAvailableNetworkDevicesList()
{
    PlotDeviceNetworkMgr* mgr = PlotDeviceNetworkMgr::instance();
    QList<PlotDeviceInfo> listed = mgr->deviceInfos();
    // The stable sort groups the devices by type and keeps the manager's order within a type.
    std::stable_sort(listed.begin(), listed.end(), compareDeviceType);
    for (const PlotDeviceInfo& info : listed) {
        bool ok = false;
        // Two types are in play: the listed one picks the icon and is kept under
        // DeviceRoleNetworkType, while the one from this lookup goes into DeviceRoleType. A device
        // whose lookup fails is not shown.
        const PlotDeviceInfo added = mgr->getDeviceInfo(info.name, info.type, ok, true);
        if (ok)
            addItem(info.name, info.brand, DeviceKindNetwork, added.type, info.type)
                ->setData(DeviceRoleNetworkType, int(info.type));
    }
}

void PlotDeviceWidgetImpl::getAvailablePlotterShareList()
{
    PlotDevicePlotterMgr2* mgr = sharedPlotterManager();
    if (!mgr)
        return;
    // The manager may know more shared plotters than were added here; those not added are skipped.
    // The name is passed on as icon text too, since deviceIcon chooses between cutter and plotter
    // by it.
    const QStringList added = mgr->addedPlotterConfigs();
    for (const PlotterConfig& config : mgr->plotterConfigs())
        if (added.contains(config.name, Qt::CaseSensitive))
            addItem(config.name, config.brand, DeviceKindShared, PlotDevicePlotterType, PlotDevicePlotterType,
                    config.name);
}

// Rebuilds the whole list and then selects one item. Clearing deletes the old items, so a
// QListWidgetItem pointer taken before this call must not be used after it.
void PlotDeviceWidgetImpl::updatePlotterList()
{
    m_ui->listPlotter->clear();
    getAvailablePlotterList();
    getAvailablePrinterList();
    getAvailableNetworkDevicesList();
    if (shareProgram())
        getAvailablePlotterShareList();
    if (m_ui->listPlotter->count() == 0)
        return;

    QObject* app = ZanCoreApplication::instance();
    QString name = app->property(kPropCurrentPlotter).toString();
    int kind = app->property(kPropCurrentType).toInt();
    // The device chosen last in this process wins; the stored default is used when there is none
    // yet.
    if (name.isEmpty()) {
        QSettings settings;
        name = settings.value(_PLOT_PLOTTER_DEFAULT()).toString();
        kind = settings.value(_PLOT_PLOTTER_DEFAULT_TYPE(), 0).toInt();
    }
    // The first item is the fallback when the wanted device is no longer listed.
    QListWidgetItem* target = m_ui->listPlotter->item(0);
    if (!name.isEmpty()) {
        for (int i = 0; i < m_ui->listPlotter->count(); ++i) {
            QListWidgetItem* item = m_ui->listPlotter->item(i);
            // The kind is compared as well, because a printer and a plotter may be shown under the
            // same text.
            if (item->text() == name && itemKind(item) == kind) {
                target = item;
                break;
            }
        }
    }
    m_ui->listPlotter->setCurrentItem(target);
}

// Selects the first item that fits. Without a match the selection stays as it was, which after
// updatePlotterList is the one made there. A `toolTip` tells apart devices that look alike once
// their brands are removed.
void PlotDeviceWidgetImpl::selectItem(const QString& displayText, int kind, const QString& toolTip)
{
    for (int i = 0; i < m_ui->listPlotter->count(); ++i) {
        QListWidgetItem* item = m_ui->listPlotter->item(i);
        // By the full name too: a name holding its brand is shown without it.
        const bool named = item->text() == displayText || item->toolTip() == displayText;
        if (named && itemKind(item) == kind && (toolTip.isEmpty() || item->toolTip() == toolTip)) {
            m_ui->listPlotter->setCurrentItem(item);
            return;
        }
    }
}

void PlotDeviceWidgetImpl::on_buttonSetDefault_clicked()
{
    QSettings settings;
    const QString old = settings.value(_PLOT_PLOTTER_DEFAULT()).toString();
    // The old mark is taken off before the new one is set. In the other order, choosing the
    // present default again would leave it unmarked.
    if (!old.isEmpty()) {
        for (int i = 0; i < m_ui->listPlotter->count(); ++i) {
            QListWidgetItem* item = m_ui->listPlotter->item(i);
            if (item->text() != old)
                continue;
            const QIcon icon =
                deviceIcon(itemKind(item), item->data(DeviceRoleType).toInt(), item->text(), false);
            // A null icon means deviceIcon knows none for this device, and the one shown is kept.
            if (!icon.isNull())
                item->setIcon(icon);
        }
    }
    QListWidgetItem* current = m_ui->listPlotter->currentItem();
    if (!current)
        return;
    const QIcon icon = deviceIcon(itemKind(current), current->data(DeviceRoleType).toInt(), current->text(), true);
    if (!icon.isNull())
        current->setIcon(icon);
    // The shown text is stored together with the kind; addItem and updatePlotterList compare
    // against the same pair.
    settings.setValue(_PLOT_PLOTTER_DEFAULT(), current->text());
    settings.setValue(_PLOT_PLOTTER_DEFAULT_TYPE(), itemKind(current));
}

void PlotDeviceWidgetImpl::storeAddedDevice(const PlotDeviceInfo& selected)
{
    // The type is read as a PlotDeviceKind here, hence the cast: network and shared go beyond
    // PlotDeviceType. Local plotters are not handled, as the callers save their configuration
    // themselves.
    switch (int(selected.type)) {
    case DeviceKindPrinter: {
        bool ok = false;
        const PrinterConfig config =
            PlotDevicePrinterMgr::instance()->getPrinterConfig(selected.name, ok, false);
        // Saved just when the manager could supply a configuration for that name.
        if (ok)
            PlotDevicePrinterMgr::instance()->savePrinterConfig(config);
        break;
    }
    case DeviceKindNetwork:
        PlotDeviceNetworkMgr::instance()->saveNetworkConfig(selected.name);
        break;
    case DeviceKindShared:
        if (PlotDevicePlotterMgr2* shared = sharedPlotterManager())
            shared->saveAddedPlotterConfig(selected.name);
        break;
    default:
        break;
    }
}

// True only when the dialog was accepted with a named device. On a cancel both outputs stay
// untouched, so callers must return on false before using them.
bool PlotDeviceWidgetImpl::runWizard(const PlotDeviceInfo& device, PlotDeviceInfo& selected, PlotterConfig& config)
{
    PlotterConfigurationDialog dialog(device, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    selected = dialog.selectedDevice();
    config = dialog.generateUserConfig();
    return !selected.name.isEmpty();
}

void PlotDeviceWidgetImpl::on_buttonAdd_clicked()
{
    // Without plotter specifications the wizard is not opened at all, not even for adding a
    // printer.
    if (PlotDevicePlotterMgr::instance()->plotterSpecs().isEmpty()) {
        qDebug() << "Dir specs is empty ";
        return;
    }
    PlotDeviceInfo selected;
    PlotterConfig config;
    if (!runWizard(PlotDeviceInfo(), selected, config))
        return;
    if (int(selected.type) == DeviceKindPlotter) {
        // The creation time is set once, here; Configure carries it over from the old
        // configuration.
        config.creationDateTime = QDateTime::currentDateTime();
        PlotDevicePlotterMgr::instance()->savePlotterConfig(config);
    } else {
        storeAddedDevice(selected);
    }
    updatePlotterList();
    // Must follow the rebuild, which makes its own selection and replaces the items.
    selectItem(selected.name, int(selected.type));
    emit settingsChanged();
}

void PlotDeviceWidgetImpl::on_buttonConfigure_clicked()
{
    QListWidgetItem* current = m_ui->listPlotter->currentItem();
    if (!current)
        return;
    bool found = false;
    // Read before the wizard runs, because its creation time and folder settings are carried into
    // the new configuration and its name is needed to detect a renaming.
    const PlotterConfig old = PlotDevicePlotterMgr::instance()->getPlotterConfig(current->toolTip(), found);
    PlotDeviceInfo selected;
    PlotterConfig config;
    // deviceInfo works on the selection and also records the device as the current one, even if
    // the wizard is then cancelled.
    if (!runWizard(deviceInfo(), selected, config))
        return;
    if (int(selected.type) == DeviceKindPlotter) {
        // The creation time and the two folder settings are not taken from the wizard's result but
        // kept from the configuration being edited.
        config.creationDateTime = old.creationDateTime;
        config.pltFileDirectory = old.pltFileDirectory;
        config.usetPltFileDirectory = old.usetPltFileDirectory;
        // The new one first: a refused save must not cost the old one.
        PlotDevicePlotterMgr* mgr = PlotDevicePlotterMgr::instance();
        // The old entry goes only after a renaming. With an unchanged name, removing it would take
        // away the configuration just saved.
        if (mgr->savePlotterConfig(config) && found && !old.name.isEmpty() && old.name != config.name)
            mgr->removePlotterConfig(old.name);
    } else {
        storeAddedDevice(selected);
    }
    m_ui->listPlotter->clear();
    updatePlotterList();
    // The full name is given as tool tip too, so that a device shown under the same text is not
    // selected in its place.
    selectItem(selected.name, int(selected.type), selected.name);
    emit settingsChanged();
}

void PlotDeviceWidgetImpl::on_buttonRemove_clicked()
{
    QListWidgetItem* current = m_ui->listPlotter->currentItem();
    if (m_ui->listPlotter->count() == 0 || !current)
        return;
    // Copied out as a string: the rebuild at the end deletes the item.
    const QString name = current->toolTip();
    switch (itemKind(current)) {
    case DeviceKindPlotter:
        PlotDevicePlotterMgr::instance()->removePlotterConfig(name);
        break;
    case DeviceKindPrinter:
        PlotDevicePrinterMgr::instance()->removePrinterConfig(name);
        break;
    case DeviceKindNetwork:
        PlotDeviceNetworkMgr::instance()->removeNetworkConfig(name);
        break;
    case DeviceKindShared:
        if (PlotDevicePlotterMgr2* shared = sharedPlotterManager())
            shared->removeAddedPlotterConfig(name);
        break;
    default:
        break;
    }
    updatePlotterList();
    emit settingsChanged();
}

void PlotDeviceWidgetImpl::on_listPlotter_currentItemChanged(QListWidgetItem* current, QListWidgetItem*)
{
    // While the folder group is hidden there is nothing to refresh.
    if (!current || !m_ui->groupDir->isVisible())
        return;
    bool ok = false;
    const PlotterConfig config = PlotDevicePlotterMgr::instance()->getPlotterConfig(current->toolTip(), ok);
    {
        // Without the blocker, setChecked would run on_checkDir_stateChanged, which could question
        // the user and save. The label still shows the previous device's folder at this point, so
        // that folder would be stored for the new device.
        const QSignalBlocker blocker(m_ui->checkDir);
        m_ui->checkDir->setChecked(config.usetPltFileDirectory);
    }
    m_ui->labelDir->setText(config.pltFileDirectory);
}

bool PlotDeviceWidgetImpl::saveCurrentFolder(bool useFolder)
{
    QListWidgetItem* current = m_ui->listPlotter->currentItem();
    if (!current)
        return false;
    bool ok = false;
    // The stored configuration is loaded first and just its two folder fields are replaced, so the
    // other settings survive the save.
    PlotterConfig config = PlotDevicePlotterMgr::instance()->getPlotterConfig(current->toolTip(), ok);
    config.pltFileDirectory = m_ui->labelDir->text();
    config.usetPltFileDirectory = useFolder;
    return PlotDevicePlotterMgr::instance()->savePlotterConfig(config);
}

// Stores the picked folder but not whether it is used; that flag belongs to the check box's slot.
// With no current item just the label changes.
void PlotDeviceWidgetImpl::on_buttonDir_clicked()
{
    QListWidgetItem* current = m_ui->listPlotter->currentItem();
    const QString own = current ? current->toolTip() : QString();
    const QString dir =
        ZanCoreApplication::instance()->getExistingDirectory(QString(), m_ui->labelDir->text(), this);
    if (dir.isEmpty() || !isValidDirectory(dir, own))
        return;
    m_ui->labelDir->setText(dir);
    if (current) {
        bool ok = false;
        PlotterConfig config = PlotDevicePlotterMgr::instance()->getPlotterConfig(own, ok);
        config.pltFileDirectory = dir;
        PlotDevicePlotterMgr::instance()->savePlotterConfig(config);
    }
}

void PlotDeviceWidgetImpl::on_checkDir_stateChanged(int state)
{
    QListWidgetItem* current = m_ui->listPlotter->currentItem();
    if (!current)
        return;
    const QString own = current->toolTip();
    // Takes the tick back without signals; otherwise this slot would run again and save the device
    // as not using its folder.
    auto uncheck = [this]() {
        const QSignalBlocker blocker(m_ui->checkDir);
        m_ui->checkDir->setChecked(false);
    };
    if (state == Qt::Checked) {
        if (m_ui->labelDir->text().isEmpty()) {
            on_buttonDir_clicked();
        } else {
            // A working copy, so the label keeps its old folder when the user declines.
            QString folder = m_ui->labelDir->text();
            if (!chooseFreeFolder(own, this, folder)) {
                uncheck();
                return;
            }
            m_ui->labelDir->setText(folder);
        }
    }
    // Comes after the label is updated, because saveCurrentFolder reads the folder from it.
    // Unticking arrives here directly: the folder stays stored, just marked as not used.
    saveCurrentFolder(m_ui->checkDir->isChecked());
}

} // namespace Plot
} // namespace ZanSystem
