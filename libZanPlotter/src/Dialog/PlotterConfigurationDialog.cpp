/*
 * Runs a step-by-step dialog for choosing or configuring an output device: the type table leads to
 * a one-step printer, network or shared plotter page, or into a chain of pages for a local
 * plotter's port, model, paper and preferences. The widgets themselves hold the state, and
 * generateUserConfig gathers them into a PlotterConfig when validation, the preference page or a
 * test print needs one. Page changes run through updateButtonState, which rebuilds the preference
 * page and picks Next or Finish, and that button text decides what a click does. The constructor
 * fills the lists before it loads an existing device, because loading works by selecting entries
 * in them.
 */
#include "PlotterConfigurationDialog.h"

#include "Device/Network/PlotDeviceNetworkMgr.h"
#include "Device/Network/PlotNetworkConnSettings.h"
#include "Device/PlotDevicePrinterMgr.h"
#include "Device/PrintSystemLock.h"
#include "Device/Plotter/Generator/AbstractPlotterPrefWidget.h"
#include "Device/Plotter/Generator/Inkjet/InkjetConfigPrefWidgetImpel.h"
#include "Device/Plotter/Generator/PlotProgGen.h"
#include "Device/Plotter/PlotDevicePlotterMgr.h"
#include "Device/Plotter/PlotDevicePlotterMgr2.h"
#include "Device/Plotter/PlotPort/USB/LibUsbAdepter.h"
#include "Dialog/DialogConstants.h"
#include "Dialog/PlotDeviceWidgetImpl.h"
#include "Dialog/ZanValidator.h"
#include "PlotUtils.h"
#include "VantrelImpl.h"
#include "ui_PlotterConfiguration.h"

#include "ZanCoreApplication.h"
#include "ZanLocale.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSerialPortInfo>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

// Lets a whole PlotPaperInfo travel in a QVariant, which is how the items of listPlotArea carry
// their paper. The macro has to stand outside the namespaces, hence the qualified name.
Q_DECLARE_METATYPE(ZanSystem::PlotPaperInfo)

namespace ZanSystem {
namespace Plot {

namespace {

// Items of the type table, by row.
enum TypeRow { RowPlotter = 0, RowPrinter = 1, RowNetwork = 2, RowOnline = 3 };

constexpr int kAppCodeLocalOnly = 4;       // the program that offers local devices only
constexpr int kFileCapability = VantrelImpl::FilePorts;
constexpr int kConfigNameMaxLength = 32;   // characters
constexpr int kAccountMaxLength = 64;      // characters
constexpr int kPasswordMaxLength = 16;     // characters
constexpr double kMinPaperSide = 10.0;     // cm
constexpr double kMaxLength = 2147483647.0; // cm
constexpr double kDefaultPaperSide = 100.0; // cm
constexpr double kDefaultMargin = 1.0;     // cm
constexpr int kPaperNameDigits = 2;         // decimals in the paper list
constexpr int kListIconSide = 70;          // px
constexpr int kMinServicePort = 1;
constexpr int kMaxServicePort = 65535;
// buildPortList compares this pair with the USB descriptor and labels a match "USB ZAN". The item
// data holds the same numbers in decimal, 1228 and 6985.
constexpr int kZanUsbVendor = 0x04CC;
constexpr int kZanUsbProduct = 0x1B49;
// Object name under which the preference widget is found again by findChild. No pointer to the
// widget is kept, so creation and lookup have to use this same name.
const char* const kPrefWidgetName = "PlotterPref";
// Dynamic property on editLength that remembers the numeric length while the field itself shows
// "N/A".
const char* const kConfigLength = "config_length";
// A port counts as USB when its label starts with this, trailing space included. Labels of new USB
// entries must keep the prefix, or generateUserConfig and updateLocalPort will take them for
// serial ports.
const char* const kUsbPrefix = "USB ";
const char* const kVendorPrefix = "Vendor ID:";
const char* const kProductPrefix = "Product ID:";

// Free functions have no tr() of their own, so the context is spelled out. It must match the
// class's full name, or texts used here and in the class would be looked up in different contexts.
QString trDialog(const char* text)
{
    return QCoreApplication::translate("ZanSystem::Plot::PlotterConfigurationDialog", text);
}

// Also serves as a state flag: on_buttonNext_clicked and doValidateInputs compare the button's
// text with this string to learn whether the wizard is on its last step. Setting the button to any
// other wording would turn Finish into Next.
QString finishText()
{
    return trDialog("Finish");
}

// Label of the file entry in the port list and, by comparison, the test for it. It is checked
// before the USB prefix, and whatever matches neither is treated as a serial port.
QString filePortText()
{
    return trDialog("File:");
}

// Builds the string that identifies a USB entry, in decimal: 0x04CC and 0x1B49 give "Vendor
// ID:1228", a tab, then "Product ID:6985". loadPort searches for the exact string, so this format
// and splitUsbData have to change together.
QString usbData(int vendor, int product)
{
    return QStringLiteral("%1%2\t%3%4")
        .arg(QLatin1String(kVendorPrefix))
        .arg(vendor)
        .arg(QLatin1String(kProductPrefix))
        .arg(product);
}

// Vendor and product of a USB entry's data.
void splitUsbData(const QString& data, QString& vendor, QString& product)
{
    // value() yields an empty string for a missing part, so an entry without data gives two empty
    // results instead of an out-of-range access. With "Vendor ID:1228" the ten characters of the
    // prefix are dropped and "1228" remains.
    const QStringList parts = data.split(QLatin1Char('\t'));
    vendor = parts.value(0).mid(int(qstrlen(kVendorPrefix)));
    product = parts.value(1).mid(int(qstrlen(kProductPrefix)));
}

// Maps the row of selectParity to a fixed English word, so the result does not depend on how the
// combo box is labelled. The rows must stay in the order Even, Odd, None; an index of -1 gives an
// empty string.
QString getParity(int index)
{
    static const QStringList ParityMap = {QStringLiteral("Even"), QStringLiteral("Odd"), QStringLiteral("None")};
    return ParityMap.value(index);
}

// Icon mode by itself lets the user drag items about, so Static is set after it to pin them in
// place.
void setupIconList(QListWidget* list)
{
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(kListIconSide, kListIconSide));
    list->setFlow(QListView::LeftToRight);
    list->setMovement(QListView::Static);
}

// Returns an empty string when nothing is selected and also when several items are.
// on_buttonNext_clicked reads empty as "no device chosen" and then saves nothing.
QString singleSelectedText(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.size() == 1 ? selected.first()->text() : QString();
}

// Picks the first item whose text matches exactly, case included. Without a match the current
// selection stays as it was.
void selectByText(QListWidget* list, const QString& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text) {
            list->setCurrentItem(list->item(i));
            return;
        }
}

// findText gives -1 for an unknown text, and index -1 clears the selection. A stored serial port
// that is no longer present therefore shows as no port at all, not as some other port.
void selectComboText(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Counterpart of showLength: what the user sees is in the locale's format, while the configuration
// holds plain numbers. Both directions go through ZanLocale so that they agree on the format.
double parseLength(const QLineEdit* edit)
{
    return ZanLocale().parseLength(edit->text()).value;
}

void showLength(QLineEdit* edit, double cm)
{
    edit->setText(ZanLocale().formatLength(cm, ZanLocale::TrimZeros));
}

} // namespace

// The generated form with what the wizard adds to it.
class PlotterConfigurationDialog::UiPlotterConfig : public Ui_PlotterConfiguration
{
public:
    // Hides the generated setupUi, which is not virtual, so it has to be called through a
    // UiPlotterConfig for the additions to take effect.
    void setupUi(QDialog* dialog);
    void initPaperMarginsValues(const PlotPaperInfo& paper, bool custom);
};

// The generated part must run first because it creates the widgets used below. It also connects
// the on_object_signal slots by name, so the dialog's slots can already react while the
// constructor fills the lists.
void PlotterConfigurationDialog::UiPlotterConfig::setupUi(QDialog* dialog)
{
    Ui_PlotterConfiguration::setupUi(dialog);
    // Hidden from the user but still in use: initPaperMarginsValues checks it for a negative
    // length, and generateUserConfig reads it to tell an unlimited length from a number.
    checkUnlimitted->hide();
    // Paper sides start at 10 cm, whereas margins may go down to 0, so the two groups of fields
    // need separate validators.
    auto* sides = new ZanLengthValidator(kMinPaperSide, kMaxLength, false, dialog);
    auto* margins = new ZanLengthValidator(0.0, kMaxLength, false, dialog);
    editWidth->setValidator(sides);
    editLength->setValidator(sides);
    for (QLineEdit* edit : {editLeft, editRight, editTop, editBottom})
        edit->setValidator(margins);
    showLength(editWidth, kDefaultPaperSide);
    showLength(editLength, kDefaultPaperSide);
    for (QLineEdit* edit : {editLeft, editRight, editTop, editBottom})
        showLength(edit, kDefaultMargin);
    editConfigName->setMaxLength(kConfigNameMaxLength);
    for (QTableWidget* table : {listPlotterVender, listPlotterName}) {
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setFocusPolicy(Qt::WheelFocus);
    }
}

// Width is sizeY and length is sizeX, here and in the whole dialog. With custom false just the
// margins are filled, leaving the user's own size alone; with custom true the size fields are
// loaded as well.
void PlotterConfigurationDialog::UiPlotterConfig::initPaperMarginsValues(const PlotPaperInfo& paper, bool custom)
{
    if (custom) {
        showLength(editWidth, paper.sizeY);
        showLength(editLength, paper.sizeX);
        // Stored before the check box changes, because toggling it runs
        // on_checkUnlimitted_toggled, which reads this property. For sizeX 50 after an unlimited
        // paper, the slot then puts 50 back into the field; for -1 it replaces the text with
        // "N/A".
        editLength->setProperty(kConfigLength, paper.sizeX);
        checkUnlimitted->setChecked(paper.sizeX < 0.0);
    }
    showLength(editLeft, paper.marginLeft);
    showLength(editRight, paper.marginRight);
    showLength(editTop, paper.marginTop);
    showLength(editBottom, paper.marginBottom);
    // Left and right margins lie along the length, so they have no meaning on a roll, whose sizeX
    // is negative. A length of 0 still counts as limited.
    const bool limited = paper.sizeX >= 0.0;
    for (QWidget* w : std::initializer_list<QWidget*>{editLeft, editRight, labelLeft, labelRight})
        w->setVisible(limited);
}

// Builds the pages, then walks to the one that fits the given device by the same steps a user
// would take: select a type row, press Next, select the entry. A device with an empty name leaves
// the wizard on the type page.
PlotterConfigurationDialog::PlotterConfigurationDialog(const PlotDeviceInfo& device, QWidget* parent)
    : ZanDialog(parent)
    , m_ui(new UiPlotterConfig)
{
    qRegisterMetaType<PlotPaperInfo>("ZanSystem::PlotPaperInfo");
    m_ui->setupUi(this);
    // Rows are cut from the bottom, so the TypeRow values stay valid: 2 rows leave plotter and
    // printer, 3 add network, 4 add the shared plotters. The program with local devices only gets
    // 2 rows, whatever shareProgram returns.
    const bool share = shareProgram();
    if (ZanCoreApplication::getCurrentApp() == kAppCodeLocalOnly)
        m_ui->tableDeviceType->setRowCount(2);
    else
        m_ui->tableDeviceType->setRowCount(share ? 4 : 3);
    m_ui->buttonPrinterPreference->hide();
    m_ui->tableDeviceType->setEditTriggers(QAbstractItemView::NoEditTriggers);

    getAvailablePlotterList();
    getAvailablePrinterList();
    getAvailableNetworkList();
    if (share)
        getAvailablePlotterShareList();
    buildPortList();

    m_ui->stackedWidget->setCurrentIndex(PageType);
    // setCurrentIndex emits nothing when the page is already current, so the buttons are set up by
    // an explicit call.
    updateButtonState();

    const QString name = device.name;
    if (!name.isEmpty()) {
        if (device.location.contains(QLatin1String("remote"))) {
            m_ui->tableDeviceType->setCurrentCell(RowOnline, 0);
            on_buttonNext_clicked();
            selectByText(m_ui->listOnline, name);
        } else if (device.type == PlotDevicePlotterType && !device.isRemote) {
            // A remote plotter is kept out of this branch so that it can reach the isRemote test
            // further down and end on the network page.
            bool ok = false;
            const PlotterConfig config = PlotDevicePlotterMgr::instance()->getPlotterConfig(name, ok);
            if (!config.name.isEmpty()) {
                // The port and model are loaded while the type page is still showing, so the pages
                // already hold the stored values when Next opens the first of them.
                loadPort(config);
                loadPlotter(config);
                m_ui->tableDeviceType->setCurrentCell(RowPlotter, 0);
                on_buttonNext_clicked();
            }
        } else if (device.type == PlotDevicePrinterType) {
            m_ui->tableDeviceType->setCurrentCell(RowPrinter, 0);
            on_buttonNext_clicked();
            selectByText(m_ui->listPrinter, name);
        } else if (device.isRemote) {
            m_ui->tableDeviceType->setCurrentCell(RowNetwork, 0);
            on_buttonNext_clicked();
            selectByText(m_ui->listNetwork, name);
        }
    }
    // The port box is connected just below, so selections made by loadPort have not adjusted the
    // port page yet; this call does it once for the final choice. The connection is made by hand
    // because QComboBox has no selChanged signal that could be matched by name.
    updateLocalPort();
    connect(m_ui->selectPort, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int) { on_selectPort_selChanged(m_ui->selectPort->currentText()); });
}

PlotterConfigurationDialog::~PlotterConfigurationDialog()
{
    // The ui object is not a QObject and has no parent, so it is deleted here. The widgets it
    // points to are children of the dialog and go with the base class.
    delete m_ui;
}

// ---- frame -----------------------------------------------------------------

PlotDeviceInfo PlotterConfigurationDialog::selectedDevice() const
{
    // Uses the page the wizard stands on, which accept() does not change, so the result can still
    // be read after the dialog has closed. Pages without a case of their own count as a local
    // plotter, named by editConfigName. The name may be empty when nothing is selected.
    PlotDeviceInfo result;
    switch (m_ui->stackedWidget->currentIndex()) {
    case PagePrinter:
        result.name = singleSelectedText(m_ui->listPrinter);
        result.type = PlotDeviceType(DeviceKindPrinter);
        break;
    case PageNetwork:
        result.name = singleSelectedText(m_ui->listNetwork);
        result.type = PlotDeviceType(DeviceKindNetwork);
        break;
    case PageOnline:
        result.name = singleSelectedText(m_ui->listOnline);
        result.type = PlotDeviceType(DeviceKindShared);
        break;
    default:
        result.name = m_ui->editConfigName->text();
        result.type = PlotDeviceType(DeviceKindPlotter);
        break;
    }
    return result;
}

void PlotterConfigurationDialog::goToPage(int index)
{
    // A change of index emits currentChanged, which runs updateButtonState; callers need not
    // refresh the buttons themselves.
    m_ui->stackedWidget->setCurrentIndex(index);
}

// One handler for Next and Finish. Finish saves the choice on the network and shared pages and
// closes the dialog; for a printer or a local plotter it closes without saving anything here.
// Invalid input stops both kinds of click before any page change or saving.
void PlotterConfigurationDialog::on_buttonNext_clicked()
{
    if (!validateInputs())
        return;
    const int page = m_ui->stackedWidget->currentIndex();
    if (m_ui->buttonNext->text() == finishText()) {
        if (page == PageNetwork) {
            // The port is checked here too: a hidden page's edits are not.
            quint16 port = 0;
            if (!readPort(port))
                return;
            const QString name = singleSelectedText(m_ui->listNetwork);
            if (!name.isEmpty())
                PlotDeviceNetworkMgr::instance()->saveNetworkConfig(name);
        } else if (page == PageOnline) {
            const QString name = singleSelectedText(m_ui->listOnline);
            PlotDevicePlotterMgr2* shared = sharedPlotterManager();
            if (!name.isEmpty() && shared)
                shared->saveAddedPlotterConfig(name);
        }
        accept();
        return;
    }
    // The type page is the one place where the path branches. Without a current row, which Qt
    // reports as -1, the click leaves the page as it is.
    if (page == PageType) {
        switch (m_ui->tableDeviceType->currentRow()) {
        case RowPlotter:
            goToPage(PageSerialPort);
            break;
        case RowPrinter:
            goToPage(PagePrinter);
            break;
        case RowNetwork:
            goToPage(PageNetwork);
            break;
        case RowOnline:
            goToPage(PageOnline);
            break;
        default:
            break;
        }
        return;
    }
    // Reached just for the pages of a local plotter, since the device pages up to PageOnline show
    // Finish and have returned above. Those pages must therefore be adjacent in the stack and in
    // working order.
    goToPage(page + 1);
}

void PlotterConfigurationDialog::on_buttonBack_clicked()
{
    if (!validateInputs())
        return;
    const int page = m_ui->stackedWidget->currentIndex();
    // Pages before PageSelectPlotter return to the type page, not to their neighbour in the stack,
    // which may belong to another kind of device. From PageSelectPlotter on, the previous page is
    // the previous step.
    goToPage(page < PageSelectPlotter ? PageType : page - 1);
}

void PlotterConfigurationDialog::on_stackedWidget_currentChanged(int)
{
    updateButtonState();
}

// Refreshes the Back and Next buttons, the proposed name and the preference page for the current
// page and model. It runs on page changes and also from the model list, because another model can
// add or remove the preference page and so move the last step.
void PlotterConfigurationDialog::updateButtonState()
{
    const int index = m_ui->stackedWidget->currentIndex();
    m_ui->buttonBack->setEnabled(index > 0);
    const QTableWidgetItem* brand = m_ui->listPlotterVender->currentItem();
    const QTableWidgetItem* model = m_ui->listPlotterName->currentItem();
    // Set before refreshPreferencePage runs, because that function looks for a stored
    // configuration under this name.
    m_ui->editConfigName->setText((brand ? brand->text() : QString()) + QLatin1Char(' ')
                                  + (model ? model->text() : QString()));
    bool placed = false;
    if (index >= PageSerialPort)
        placed = refreshPreferencePage();
    // The preference page is the last in the stack and is skipped when the model has no widget for
    // it. In a stack of seven pages the last step is index 6 with a widget and index 5 without.
    const int last = m_ui->stackedWidget->count() - (placed ? 1 : 2);
    // Device pages up to PageOnline are complete in one step and so show Finish at once; the type
    // page at index 0 shows Next.
    const bool finish = index > 0 && (index == last || index <= PageOnline);
    m_ui->buttonNext->setText(finish ? finishText() : trDialog("Next"));
}

// Collects the widgets of all plotter pages into one configuration, whichever page is showing. It
// changes nothing and is called often, at validation as well as for the preference page and test
// prints, so it must stay free of side effects.
PlotterConfig PlotterConfigurationDialog::generateUserConfig() const
{
    PlotterConfig config;
    // Plotter page.
    const QTableWidgetItem* brand = m_ui->listPlotterVender->currentItem();
    const QTableWidgetItem* model = m_ui->listPlotterName->currentItem();
    config.brand = brand ? brand->text() : QString();
    config.model = model ? model->text() : QString();
    config.name = m_ui->editConfigName->text();
    if (m_ui->groupCustom->isChecked()) {
        PlotPaperInfo paper;
        paper.symbol = QStringLiteral("Custom");
        paper.sizeY = parseLength(m_ui->editWidth);
        // "N/A" in a disabled Length field is an unlimited length, not 0.
        const bool unlimited = m_ui->editLength->isHidden() || m_ui->checkUnlimitted->isChecked();
        // isHidden asks whether the field itself was hidden, as happens for roll models, and not
        // whether it can be seen right now. isVisible would be false whenever another page is
        // showing and would turn a sheet of 100 cm into an unlimited one.
        paper.sizeX = unlimited ? -1.0 : parseLength(m_ui->editLength);
        config.paper = paper;
    } else if (const QListWidgetItem* item = m_ui->listPlotArea->currentItem()) {
        config.paper = item->data(Qt::UserRole).value<PlotPaperInfo>();
    }
    // The margin fields override the margins that came with the listed paper, so edits count for
    // both listed and custom papers.
    config.paper.marginLeft = parseLength(m_ui->editLeft);
    config.paper.marginTop = parseLength(m_ui->editTop);
    config.paper.marginRight = parseLength(m_ui->editRight);
    config.paper.marginBottom = parseLength(m_ui->editBottom);

    // Port page.
    const QString port = m_ui->selectPort->currentText();
    // The order of the tests matters: the file entry by its full text, then USB by prefix, and the
    // rest as serial. With no port selected, the result is a serial port with an empty name.
    if (port == filePortText()) {
        config.portType = PlotterConfig::PortFile;
        config.directory = m_ui->labelDirectory->text();
        config.isAutoSave = m_ui->selectAutoSaved->isChecked();
    } else if (port.startsWith(QLatin1String(kUsbPrefix))) {
        config.portType = PlotterConfig::PortUsb;
        QString vendor, product;
        splitUsbData(m_ui->selectPort->currentData(Qt::UserRole).toString(), vendor, product);
        config.usbinfo.idVendor = vendor.toInt();
        config.usbinfo.idProduct = product.toInt();
    } else {
        config.portType = PlotterConfig::PortSerial;
        config.serial.name = port;
        config.serial.baudRate = PlotUtils::stringToSerialPortBaudRate(m_ui->selectBaudRate->currentText());
        config.serial.dataBit = PlotUtils::stringToSerialPortDataBit(m_ui->selectDataBits->currentText());
        config.serial.parity = PlotUtils::stringToSerialPortParity(getParity(m_ui->selectParity->currentIndex()));
        config.serial.stopBit = PlotUtils::stringToSerialPortStopBit(m_ui->selectStopBits->currentText());
        // The two boxes are kept exclusive by their click slots. Should both be checked, software
        // control wins; with neither, there is no flow control.
        config.serial.flowCtrl = m_ui->selectSoftware->isChecked()   ? QSerialPort::SoftwareControl
                                 : m_ui->selectHardware->isChecked() ? QSerialPort::HardwareControl
                                                                     : QSerialPort::NoFlowControl;
    }

    // Preference page.
    if (auto* pref = findChild<AbstractPlotterPrefWidget*>(QLatin1String(kPrefWidgetName)))
        config.preference = pref->toXml();
    return config;
}

QLineEdit* PlotterConfigurationDialog::doValidateInputs(QString& message)
{
    // The base class's checks come first, and their field and message win. The margin sums below
    // are then computed from input that has passed them.
    if (QLineEdit* edit = ZanDialog::doValidateInputs(message))
        return edit;
    const PlotPaperInfo paper = generateUserConfig().paper;
    // Top and bottom margins lie across the width. With a width of 100, margins of 60 and 50 add
    // up to 110 and are refused, while 60 and 40 just fit because equality is allowed.
    if (paper.sizeY < paper.marginTop + paper.marginBottom) {
        message = trDialog("Invalid paper margin.");
        return m_ui->editTop;
    }
    // The length check applies to positive lengths. An unlimited roll has sizeX -1, and without
    // the first condition any margins would be refused there.
    if (paper.sizeX > 0.0 && paper.marginLeft + paper.marginRight > paper.sizeX) {
        message = trDialog("Invalid paper margin.");
        return m_ui->editLeft;
    }
    // At Finish the inkjet print page checks the paper's width against its machine.
    if (m_ui->buttonNext->text() == finishText()) {
        if (auto* inkjet = dynamic_cast<InkjetConfigPrefWidgetImpel*>(
                findChild<AbstractPlotterPrefWidget*>(QLatin1String(kPrefWidgetName))))
            return inkjet->doValidateInputs(message, paper.sizeY);
    }
    return nullptr;
}

void PlotterConfigurationDialog::resizeEvent(QResizeEvent*)
{
    // The flow is the one already set, but setting it again makes the view lay out its items anew,
    // so the icons wrap to the new width.
    for (QListWidget* list : {m_ui->listPrinter, m_ui->listNetwork, m_ui->listOnline})
        list->setFlow(QListView::LeftToRight);
}

// ---- plotter page ----------------------------------------------------------

void PlotterConfigurationDialog::getAvailablePlotterList()
{
    QTableWidget* table = m_ui->listPlotterVender;
    table->clear();
    const QList<PlotterSpec> specs = PlotDevicePlotterMgr::instance()->plotterSpecs();
    table->setRowCount(specs.size());
    table->setColumnCount(1);
    auto* header = new QTableWidgetItem(trDialog("Brand"));
    header->setTextAlignment(Qt::AlignLeft);
    table->setHorizontalHeaderItem(0, header);
    for (int i = 0; i < specs.size(); ++i)
        table->setItem(i, 0, new QTableWidgetItem(specs.at(i).brand));
    // Comes after the items are in place, because it triggers the brand slot, which reads the
    // brand's text and fills the model table; that in turn fills the paper list. Selecting the
    // first brand thus sets up the whole page.
    table->setCurrentCell(0, 0);
}

void PlotterConfigurationDialog::on_listPlotterVender_currentCellChanged(int row, int column, int, int)
{
    // No item exists at the position reported while the table is being cleared, so that
    // intermediate signal is ignored.
    const QTableWidgetItem* brand = m_ui->listPlotterVender->item(row, column);
    if (!brand)
        return;
    QTableWidget* table = m_ui->listPlotterName;
    table->clear();
    bool ok = false;
    QStringList names;
    // Models with this porter value are left out of the list, so table rows do not match the
    // positions in the brand's models. Later lookups go by name for that reason.
    for (const PlotterModel& model : PlotDevicePlotterMgr::instance()->getPlotterSpec(brand->text(), ok).models)
        if (model.porter != QLatin1String("Inkjet Printer_i"))
            names.append(model.name);
    table->setRowCount(names.size());
    table->setColumnCount(1);
    auto* header = new QTableWidgetItem(trDialog("Model"));
    header->setTextAlignment(Qt::AlignLeft);
    table->setHorizontalHeaderItem(0, header);
    for (int i = 0; i < names.size(); ++i)
        table->setItem(i, 0, new QTableWidgetItem(names.at(i)));
    table->setCurrentCell(0, 0);
}

void PlotterConfigurationDialog::on_listPlotterName_currentCellChanged(int row, int, int, int)
{
    // Its checks and its XML belong to the model it was made for.
    removePreferenceWidget();
    // Cleared before the row test, so that with no current model, reported as row -1, no papers of
    // the former model remain on offer.
    m_ui->listPlotArea->clear();
    if (row == -1)
        return;
    const QTableWidgetItem* brandItem = m_ui->listPlotterVender->currentItem();
    const QTableWidgetItem* modelItem = m_ui->listPlotterName->currentItem();
    const QString brand = brandItem ? brandItem->text() : QString();
    const QString modelName = modelItem ? modelItem->text() : QString();
    m_ui->editConfigName->setText(brand + QLatin1Char(' ') + modelName);
    bool ok = false;
    const PlotterModel model = PlotDevicePlotterMgr::instance()->getPlotterModel(brand, modelName, ok);
    ZanLocale locale;
    // The list shows sizes with two decimals; the former precision is noted here and put back
    // after the loop.
    const int precision = locale.precision();
    locale.setPrecision(kPaperNameDigits);
    for (const PlotPaperInfo& paper : model.papers) {
        QString text;
        // Exactly -1 stands for an unlimited roll, which has no length to show, so its entry gives
        // just the width.
        if (paper.sizeX == -1.0) {
            text = QStringLiteral("%1  %2").arg(trDialog("Roll Paper"), locale.formatLength(paper.sizeY, 1));
        } else {
            text = QStringLiteral("%1  %2 * %3")
                       .arg(paper.sizeX < 0.0 ? trDialog("Roll Paper") : trDialog("Sheet Paper"),
                            locale.formatLength(paper.sizeX, 0), locale.formatLength(paper.sizeY, 1));
        }
        auto* item = new QListWidgetItem(text);
        // The item carries the complete paper, so the margin fields and generateUserConfig need
        // neither parse the label nor look up the model again.
        item->setData(Qt::UserRole, QVariant::fromValue(paper));
        m_ui->listPlotArea->addItem(item);
    }
    locale.setPrecision(precision);
    // Triggers on_listPlotArea_currentRowChanged, which loads the first paper's margins into the
    // fields.
    m_ui->listPlotArea->setCurrentRow(0);
    // The first paper decides for the whole model. Hiding the length field is more than display:
    // generateUserConfig reads a hidden field as unlimited. A model without papers keeps the
    // field.
    const bool roll = !model.papers.isEmpty() && model.papers.first().sizeX < 0.0;
    m_ui->labelLength->setVisible(!roll);
    m_ui->editLength->setVisible(!roll);
    updateButtonState();
}

void PlotterConfigurationDialog::on_listPlotArea_currentRowChanged(int row)
{
    // Clearing the list reports row -1; the margins then stay until a new row is chosen.
    if (row < 0)
        return;
    if (const QListWidgetItem* item = m_ui->listPlotArea->item(row))
        m_ui->initPaperMarginsValues(item->data(Qt::UserRole).value<PlotPaperInfo>(), false);
}

void PlotterConfigurationDialog::on_groupCustom_toggled(bool on)
{
    // The listed paper is ignored while a custom size is in use, so the list is greyed out to
    // match. The margin fields stay active for both.
    m_ui->listPlotArea->setEnabled(!on);
}

void PlotterConfigurationDialog::on_checkUnlimitted_toggled(bool checked)
{
    m_ui->editLength->setEnabled(!checked);
    if (checked) {
        m_ui->editLength->setText(QStringLiteral("N/A"));
        return;
    }
    // Returns to the remembered length if it is a usable one: 50 comes back as 50, while -1 from
    // an unlimited paper, or 0 when nothing was ever stored, becomes the default of 100.
    const double stored = m_ui->editLength->property(kConfigLength).toDouble();
    showLength(m_ui->editLength, stored >= kMinPaperSide ? stored : kDefaultPaperSide);
}

// Selects the stored brand, model and paper, relying on the list slots to fill each list from the
// one before. The brand must come before the model, because the model table holds just the models
// of the current brand.
void PlotterConfigurationDialog::loadPlotter(const PlotterConfig& config)
{
    for (int i = 0; i < m_ui->listPlotterVender->rowCount(); ++i)
        if (m_ui->listPlotterVender->item(i, 0) && m_ui->listPlotterVender->item(i, 0)->text() == config.brand)
            m_ui->listPlotterVender->setCurrentCell(i, 0);
    for (int i = 0; i < m_ui->listPlotterName->rowCount(); ++i)
        if (m_ui->listPlotterName->item(i, 0) && m_ui->listPlotterName->item(i, 0)->text() == config.model)
            m_ui->listPlotterName->setCurrentCell(i, 0);
    const bool custom = config.paper.symbol == QLatin1String("Custom");
    m_ui->groupCustom->setChecked(custom);
    // Follows the model selection, since choosing a model reloads the paper list and margins and
    // would overwrite values entered earlier.
    m_ui->initPaperMarginsValues(config.paper, custom);
    bool ok = false;
    // The list has one row per paper of the model, in the same order, so the index found here can
    // serve as a row. A negative result, as for a paper the model does not offer, falls back to
    // the first row.
    const int row = PlotDevicePlotterMgr::instance()->getPlotterModel(config.brand, config.model, ok)
                        .searchPaper(config.paper);
    m_ui->listPlotArea->setCurrentRow(row >= 0 ? row : 0);
    m_ui->editConfigName->setText(config.name);
    // Needed a second time: selecting a row above put that paper's default margins into the
    // fields, and this restores the stored ones.
    m_ui->initPaperMarginsValues(config.paper, false);
}

// ---- port page -------------------------------------------------------------

void PlotterConfigurationDialog::buildPortList()
{
    // Adds serial ports, then USB devices, then the file entry. loadPort picks the file entry as
    // the last one in the box, so anything added here has to go before it.
    QComboBox* box = m_ui->selectPort;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (info.portName().isEmpty())
            continue;
        box->addItem(info.portName());
        const int i = box->count() - 1;
        box->setItemData(i, info.manufacturer(), Qt::ToolTipRole);
        // These roles start one above Qt::UserRole, which is reserved for the ID string of USB
        // entries and is what loadPort searches.
        box->setItemData(i, info.vendorIdentifier(), Qt::UserRole + 1);
        box->setItemData(i, info.productIdentifier(), Qt::UserRole + 2);
    }
    LibUsbAdepter* usb = LibUsbAdepter::instance();
    // libusb needs this order: initialise, scan the busses, scan the devices, and only then walk
    // the lists.
    usb->usb_init();
    usb->usb_find_busses();
    usb->usb_find_devices();
    for (struct usb_bus* bus = usb->usb_get_busses(); bus; bus = bus->next) {
        // m_usbCount ends up as the number of devices found; loadPort uses it to label an entry
        // for a device that is not attached.
        for (struct usb_device* dev = bus->devices; dev; dev = dev->next, ++m_usbCount) {
            const int vendor = dev->descriptor.idVendor;
            const int product = dev->descriptor.idProduct;
            // iProduct is the index of a string descriptor, not the product ID, so two different
            // devices may both read "USB 2". The item data, not the label, tells them apart.
            const QString text = vendor == kZanUsbVendor && product == kZanUsbProduct
                                     ? QStringLiteral("USB ZAN")
                                     : QLatin1String(kUsbPrefix) + QString::number(dev->descriptor.iProduct);
            box->addItem(text, usbData(vendor, product));
        }
    }
    if (VantrelImpl::instance()->isCapable(kFileCapability))
        box->addItem(filePortText());
}

// Puts a stored port into the port page. It needs the list from buildPortList and runs before the
// box is connected, so the visible fields are not adjusted until the constructor calls
// updateLocalPort.
void PlotterConfigurationDialog::loadPort(const PlotterConfig& config)
{
    QComboBox* box = m_ui->selectPort;
    switch (config.portType) {
    case PlotterConfig::PortSerial:
        selectComboText(box, config.serial.name);
        selectComboText(m_ui->selectBaudRate,
                        PlotUtils::serialPortBaudRateToString(QSerialPort::BaudRate(config.serial.baudRate)));
        selectComboText(m_ui->selectDataBits,
                        PlotUtils::serialPortDataBitToString(QSerialPort::DataBits(config.serial.dataBit)));
        selectComboText(m_ui->selectParity,
                        PlotUtils::serialPortParityToString(QSerialPort::Parity(config.serial.parity), true));
        selectComboText(m_ui->selectStopBits,
                        PlotUtils::serialPortStopBitToString(QSerialPort::StopBits(config.serial.stopBit)));
        m_ui->selectSoftware->setChecked(config.serial.flowCtrl == QSerialPort::SoftwareControl);
        m_ui->selectHardware->setChecked(config.serial.flowCtrl == QSerialPort::HardwareControl);
        break;
    case PlotterConfig::PortFile:
        // Relies on buildPortList adding the file entry last.
        box->setCurrentIndex(box->count() - 1);
        m_ui->labelDirectory->setText(config.directory);
        m_ui->selectAutoSaved->setChecked(config.isAutoSave);
        break;
    case PlotterConfig::PortUsb: {
        const QString data = usbData(config.usbinfo.idVendor, config.usbinfo.idProduct);
        int index = box->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // The stored device is not attached now. An entry with its IDs is added so that the choice
        // survives: with three devices found it is labelled "USB 3", and generateUserConfig reads
        // the stored IDs back from its data.
        if (index < 0) {
            box->addItem(QLatin1String(kUsbPrefix) + QString::number(m_usbCount), data);
            index = box->count() - 1;
        }
        box->setCurrentIndex(index);
        m_ui->lineEditVendorId->setText(QString::number(config.usbinfo.idVendor));
        m_ui->lineEditProductId->setText(QString::number(config.usbinfo.idProduct));
        break;
    }
    case PlotterConfig::PortTcpIp:
        // Never written by this wizard: its address goes to the network fields.
        m_ui->editIPAddress->setText(config.tcpip.ip);
        m_ui->editPort->setText(QString::number(config.tcpip.port));
        m_ui->editAccount->setText(config.tcpip.login);
        break;
    default:
        break;
    }
}

// Shows the fields that belong to the selected kind of port. At most one of file, usb and serial
// is true, tested in the same order as in generateUserConfig; with no port selected all three are
// false and every group is hidden.
void PlotterConfigurationDialog::updateLocalPort()
{
    const QString text = m_ui->selectPort->currentText();
    const bool any = !text.isEmpty();
    const bool file = any && text == filePortText();
    const bool usb = any && !file && text.startsWith(QLatin1String(kUsbPrefix));
    const bool serial = any && !file && !usb;
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->label_29, m_ui->labelDirectory, m_ui->buttonChangeDir,
                                                      m_ui->selectAutoSaved})
        w->setVisible(file);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->label_3, m_ui->label_4, m_ui->label_5, m_ui->label_6,
                                                      m_ui->selectBaudRate, m_ui->selectDataBits,
                                                      m_ui->selectParity, m_ui->selectStopBits,
                                                      m_ui->selectSoftware, m_ui->selectHardware})
        w->setVisible(serial);
    // The ID fields stay hidden for all kinds of port, but their text still follows the selected
    // USB entry.
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->labelVendorId, m_ui->lineEditVendorId,
                                                      m_ui->labelProductId, m_ui->lineEditProductId})
        w->setVisible(false);
    if (usb) {
        QString vendor, product;
        splitUsbData(m_ui->selectPort->currentData(Qt::UserRole).toString(), vendor, product);
        m_ui->lineEditVendorId->setText(vendor);
        m_ui->lineEditProductId->setText(product);
    }
}

void PlotterConfigurationDialog::on_selectPort_selChanged(QString)
{
    updateLocalPort();
}

// Makes the two flow control boxes exclusive while still allowing neither. clicked comes from user
// action and not from setChecked, so clearing the other box does not call its slot in turn.
void PlotterConfigurationDialog::on_selectSoftware_clicked(bool checked)
{
    if (checked)
        m_ui->selectHardware->setChecked(false);
}

void PlotterConfigurationDialog::on_selectHardware_clicked(bool checked)
{
    if (checked)
        m_ui->selectSoftware->setChecked(false);
}

void PlotterConfigurationDialog::on_buttonChangeDir_clicked()
{
    const QString current = m_ui->labelDirectory->text();
    QString dir = ZanCoreApplication::instance()->getExistingDirectory(
        QString(), current.isEmpty() ? QDir::rootPath() : current, this);
    if (dir.isEmpty())
        return;
    // The stored folder ends with a slash, so "/plots" becomes "/plots/" and a folder that already
    // has one is left unchanged.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    m_ui->labelDirectory->setText(dir);
}

// Automatic saving needs a folder that can be written to. If the current one will do, nothing is
// asked; otherwise the user has to pick another, and the box is unchecked again when the choice is
// cancelled or not accessible.
void PlotterConfigurationDialog::on_selectAutoSaved_clicked(bool checked)
{
    if (!checked)
        return;
    const QFileInfo current(m_ui->labelDirectory->text());
    if (!m_ui->labelDirectory->text().isEmpty() && current.exists() && current.isDir() && current.isReadable()
        && current.isWritable())
        return;
    ZanCoreApplication* app = ZanCoreApplication::instance();
    const QString dir = app->getExistingDirectory(QString(), m_ui->labelDirectory->text(), this);
    if (dir.isEmpty()) {
        m_ui->selectAutoSaved->setChecked(false);
        return;
    }
    const QFileInfo chosen(dir);
    if (chosen.isReadable() && chosen.isWritable()) {
        m_ui->labelDirectory->setText(QDir::toNativeSeparators(dir));
        return;
    }
    app->displayError(trDialog("The folder '%1' is not accessible.").arg(QDir::toNativeSeparators(dir)),
                      QString(), this);
    m_ui->selectAutoSaved->setChecked(false);
}

// ---- preference page -------------------------------------------------------

void PlotterConfigurationDialog::removePreferenceWidget()
{
    // Deleted at once and not with deleteLater, because the old widget would otherwise still be
    // found under the same name and supply its XML and checks for the next model.
    if (QWidget* old = m_ui->pagePreference->findChild<QWidget*>(QLatin1String(kPrefWidgetName))) {
        m_ui->pagePreference->layout()->removeWidget(old);
        delete old;
    }
}

// Builds the preference widget for the current model and reports whether there is one, from which
// updateButtonState works out the last page. An unknown model, a missing generator or a generator
// without a widget all give false and leave the page empty.
bool PlotterConfigurationDialog::refreshPreferencePage()
{
    // A model without a page of its own must not keep the last model's.
    removePreferenceWidget();
    const QTableWidgetItem* brand = m_ui->listPlotterVender->currentItem();
    const QTableWidgetItem* modelItem = m_ui->listPlotterName->currentItem();
    bool ok = false;
    const PlotterModel model = PlotDevicePlotterMgr::instance()->getPlotterModel(
        brand ? brand->text() : QString(), modelItem ? modelItem->text() : QString(), ok);
    if (!ok)
        return false;
    PlotProgGen* generator = PlotProgGen::getGenerator(model.generator);
    if (!generator)
        return false;
    // Read after the old widget is gone, so the entered configuration carries no preferences from
    // the former model.
    const PlotterConfig entered = generateUserConfig();
    bool found = false;
    const PlotterConfig stored = PlotDevicePlotterMgr::instance()->getPlotterConfig(entered.name, found);
    PlotterConfig config = entered;
    // A configuration already stored under this name provides the base, and the members assigned
    // below are replaced by what the user has entered on the port page.
    if (found) {
        config = stored;
        config.portType = entered.portType;
        config.serial = entered.serial;
        config.tcpip = entered.tcpip;
        config.directory = entered.directory;
        config.isAutoSave = entered.isAutoSave;
    }
    AbstractPlotterPrefWidget* widget = generator->createPrefWidget(model, config);
    if (!widget)
        return false;
    connect(widget, &AbstractPlotterPrefWidget::printTest, this, &PlotterConfigurationDialog::onPrintTest);
    if (found)
        widget->setPlotterpreferences(stored.preference);
    // This name is what removePreferenceWidget, generateUserConfig and doValidateInputs search
    // for. Without it the widget would be neither read nor removed. Adding it to the layout makes
    // the page its parent and owner.
    widget->setObjectName(QLatin1String(kPrefWidgetName));
    m_ui->pagePreference->layout()->addWidget(widget);
    return true;
}

// Saves the entered settings for the length of a test print, then undoes it. The stored
// configuration must be fetched before saving, as both use the same name. The old state returns as
// soon as printTestPage does, so whatever is looked up later sees the stored settings again.
void PlotterConfigurationDialog::onPrintTest()
{
    PlotDevicePlotterMgr* mgr = PlotDevicePlotterMgr::instance();
    const PlotterConfig entered = generateUserConfig();
    bool found = false;
    const PlotterConfig stored = mgr->getPlotterConfig(entered.name, found);
    mgr->savePlotterConfig(entered);
    // sender() is the widget that emitted printTest and is null when this function is called
    // directly; in that case nothing is printed.
    if (auto* widget = qobject_cast<AbstractPlotterPrefWidget*>(sender()))
        widget->printTestPage();
    if (found)
        mgr->savePlotterConfig(stored);
    else
        mgr->removePlotterConfig(entered.name);
}

// ---- printer page ----------------------------------------------------------

void PlotterConfigurationDialog::getAvailablePrinterList()
{
    setupIconList(m_ui->listPrinter);
    m_ui->listPrinter->clear();
    for (const QPrinterInfo& info : PlotDevicePrinterMgr::instance()->printerInfos()) {
        auto* item = new QListWidgetItem(QIcon(QStringLiteral(":/images/printer.png")), info.printerName());
        item->setToolTip(info.printerName());
        item->setTextAlignment(Qt::AlignHCenter);
        item->setSizeHint(QSize(115, 90));
        m_ui->listPrinter->addItem(item);
    }
    if (m_ui->listPrinter->count() > 0)
        m_ui->listPrinter->setCurrentRow(0);
    // Meant to run once per dialog: a second call would connect the signal again, and a double
    // click would then open the page setup twice.
    connect(m_ui->listPrinter, &QListWidget::itemDoubleClicked, m_ui->buttonPageSetup, &QPushButton::click);
    m_ui->groupPrinter->setVisible(ZanCoreApplication::getCurrentApp() == kAppCodeLocalOnly);
}

void PlotterConfigurationDialog::on_buttonPageSetup_clicked()
{
    const QListWidgetItem* current = m_ui->listPrinter->currentItem();
    if (!current)
        return;
    PlotDevicePrinterMgr* mgr = PlotDevicePrinterMgr::instance();
    bool ok = false;
    const QPrinterInfo info = mgr->getPrinterInfo(current->text(), ok);
    const PrinterConfig config = mgr->getPrinterConfig(current->text(), ok, false);
    std::unique_ptr<QPrinter> printer;
    {
        // The lock covers just the creation of the QPrinter and is released at the end of this
        // block, before the dialog opens, so it is not held while the user decides.
        const PrintSystemLock lock;
        printer.reset(new QPrinter(info, QPrinter::HighResolution));
    }
    printer->setOrientation(QPrinter::Orientation(config.orientation));
    // The configuration keeps margins in centimetres and QPrinter is given millimetres, so 1.5
    // becomes 15. savePrinterPreference divides by ten on the way back.
    printer->setPageMargins(config.marginLeft * 10.0, config.marginTop * 10.0, config.marginRight * 10.0,
                            config.marginBottom * 10.0, QPrinter::Millimeter);
    QPageSetupDialog dialog(printer.get(), this);
    if (dialog.exec() == QDialog::Accepted)
        savePrinterPreference(dialog.printer(), config);
}

void PlotterConfigurationDialog::savePrinterPreference(QPrinter* printer, const PrinterConfig& config)
{
    qreal left = 0, top = 0, right = 0, bottom = 0;
    printer->getPageMargins(&left, &top, &right, &bottom, QPrinter::Millimeter);
    PrinterConfig result = config;
    result.name = printer->printerName();
    // The margin held so far acts as a lower limit. With 1.0 cm stored, a choice of 5 mm gives 0.5
    // and stays at 1.0, while 20 mm becomes 2.0.
    result.marginLeft = std::max(left / 10.0, config.marginLeft);
    result.marginTop = std::max(top / 10.0, config.marginTop);
    result.marginRight = std::max(right / 10.0, config.marginRight);
    result.marginBottom = std::max(bottom / 10.0, config.marginBottom);
    result.paperSymbol = int(printer->paperSize());
    result.orientation = int(printer->orientation());
    const QRectF page = printer->pageRect(QPrinter::Millimeter);
    // pageRect is the printable area without margins, so they are added to get the full sheet: 190
    // mm of page with 1 cm on either side gives 21 cm.
    result.paperSize = QSizeF(result.marginLeft + result.marginRight + page.width() / 10.0,
                              result.marginTop + result.marginBottom + page.height() / 10.0);
    result.pltFileDirectory = config.pltFileDirectory;
    result.usePltFileDirectory = config.usePltFileDirectory;
    PlotDevicePrinterMgr::instance()->savePrinterConfig(result);
}

void PlotterConfigurationDialog::on_buttonPrinterDir_clicked()
{
    const QListWidgetItem* current = m_ui->listPrinter->currentItem();
    const QString own = current ? current->text() : QString();
    const QString dir =
        ZanCoreApplication::instance()->getExistingDirectory(QString(), m_ui->labelPrinterDir->text(), this);
    // A cancelled choice and a folder that fails the check both leave the label and the stored
    // configuration as they were.
    if (dir.isEmpty() || !isValidDirectory(dir, own))
        return;
    m_ui->labelPrinterDir->setText(dir);
    // Without a current printer there is no configuration to write to, so the folder is just
    // shown.
    if (!current)
        return;
    bool ok = false;
    PrinterConfig config = PlotDevicePrinterMgr::instance()->getPrinterConfig(own, ok, false);
    config.pltFileDirectory = dir;
    PlotDevicePrinterMgr::instance()->savePrinterConfig(config);
}

void PlotterConfigurationDialog::on_checkDir_stateChanged(int state)
{
    const QListWidgetItem* current = m_ui->listPrinter->currentItem();
    if (!current)
        return;
    ZanCoreApplication* app = ZanCoreApplication::instance();
    bool ok = false;
    PrinterConfig config = PlotDevicePrinterMgr::instance()->getPrinterConfig(current->text(), ok, false);
    // setChecked would emit stateChanged and enter this slot again, which would save the
    // configuration. Blocking the signals lets a refused folder end without any saving.
    auto uncheck = [this]() {
        const QSignalBlocker blocker(m_ui->checkDir);
        m_ui->checkDir->setChecked(false);
    };
    if (state == Qt::Checked) {
        if (m_ui->labelPrinterDir->text().isEmpty()) {
            QString dir = app->getExistingDirectory(QString(), QDir::rootPath(), this);
            if (!dir.isEmpty()) {
                if (!dir.endsWith(QLatin1Char('/')))
                    dir += QLatin1Char('/');
                m_ui->labelPrinterDir->setText(dir);
            }
        } else {
            // The label's folder is handed over as a proposal, and chooseFreeFolder may change it,
            // so the label is set again afterwards. A refusal unchecks the box and skips the
            // saving below.
            QString folder = m_ui->labelPrinterDir->text();
            if (!chooseFreeFolder(config.name, this, folder)) {
                uncheck();
                return;
            }
            m_ui->labelPrinterDir->setText(folder);
        }
    }
    // Unchecking arrives here directly: the folder is kept and just its use is switched off, so
    // checking the box later can offer it again.
    config.pltFileDirectory = m_ui->labelPrinterDir->text();
    config.usePltFileDirectory = m_ui->checkDir->isChecked();
    PlotDevicePrinterMgr::instance()->savePrinterConfig(config);
}

void PlotterConfigurationDialog::on_buttonPrinterPreference_clicked()
{
}

// ---- network page ----------------------------------------------------------

void PlotterConfigurationDialog::getAvailableNetworkList()
{
    m_ui->editAccount->setMaxLength(kAccountMaxLength);
    m_ui->editPassword->setMaxLength(kPasswordMaxLength);
    m_ui->editPassword->setEchoMode(QLineEdit::Password);
    // Checked before a search and at Finish: a port is 1 to 65535, never cut to 16 bits.
    m_ui->editPort->setValidator(new ZanNumberValidator(kMinServicePort, kMaxServicePort, false, this));
    // The fields are filled before the first search, because on_buttonSearch_clicked reads them
    // and saves them back; with empty fields it would stop at the port check.
    const PlotNetworkConnSettings settings = PlotDeviceNetworkMgr::instance()->connSettings();
    m_ui->editIPAddress->setText(settings.hostName);
    m_ui->editPort->setText(QString::number(settings.port));
    m_ui->editAccount->setText(settings.userName);
    m_ui->editPassword->setText(settings.password);
    // Connected before the search starts, so that its answer cannot be missed. As with the printer
    // list, a second call would double the connection.
    connect(PlotDeviceNetworkMgr::instance(), &PlotDeviceNetworkMgr::deviceInfosQueried, this,
            &PlotterConfigurationDialog::onNetworkDeviceInfosQueried);
    on_buttonSearch_clicked();
}

// Parses as int first, so the range is tested on the full number: 70000 is refused here, while a
// direct cast to 16 bits would turn it into 4464. On failure the field is handed to validateInput
// and port is left untouched.
bool PlotterConfigurationDialog::readPort(quint16& port) const
{
    bool ok = false;
    const int value = m_ui->editPort->text().trimmed().toInt(&ok);
    if (!ok || value < kMinServicePort || value > kMaxServicePort) {
        const_cast<PlotterConfigurationDialog*>(this)->validateInput(m_ui->editPort);
        return false;
    }
    port = quint16(value);
    return true;
}

// queryDeviceInfos takes no arguments, so the settings are saved with the manager beforehand. The
// busy cursor stays until onNetworkDeviceInfosQueried resets it, and a bad port returns before the
// cursor is changed.
void PlotterConfigurationDialog::on_buttonSearch_clicked()
{
    PlotNetworkConnSettings settings;
    if (!readPort(settings.port))
        return;
    settings.hostName = m_ui->editIPAddress->text();
    settings.userName = m_ui->editAccount->text();
    settings.password = m_ui->editPassword->text();
    PlotDeviceNetworkMgr::instance()->saveConnSettings(settings);
    setCursor(Qt::BusyCursor);
    PlotDeviceNetworkMgr::instance()->queryDeviceInfos();
}

void PlotterConfigurationDialog::onNetworkDeviceInfosQueried(QString)
{
    setCursor(Qt::ArrowCursor);
    QList<PlotDeviceInfo> devices = PlotDeviceNetworkMgr::instance()->deviceInfos();
    // A stable sort keeps devices of the same type in the order the manager gave them.
    std::stable_sort(devices.begin(), devices.end(), compareDeviceType);
    QListWidget* list = m_ui->listNetwork;
    list->clear();
    if (devices.isEmpty()) {
        if (!list->layout())
            new QVBoxLayout(list);
        // An earlier label is reused, so repeated searches without a result do not pile up
        // messages inside the list.
        QLabel* label = list->findChild<QLabel*>();
        if (!label)
            label = new QLabel(list);
        label->setText(trDialog("No Device Found"));
        list->layout()->addWidget(label);
        label->setMinimumSize(list->size());
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        return;
    }
    // Clearing the list removes its items but not this child label, which would otherwise cover
    // the devices found. The loop runs over a separate list of pointers, so deleting inside it
    // does not disturb it.
    for (QLabel* label : list->findChildren<QLabel*>()) {
        if (list->layout())
            list->layout()->removeWidget(label);
        delete label;
    }
    setupIconList(list);
    for (const PlotDeviceInfo& info : devices) {
        const bool plotter = info.type == PlotDevicePlotterType;
        auto* item = new QListWidgetItem(QIcon(plotter ? QStringLiteral(":/images/plotter_network.png")
                                                       : QStringLiteral(":/images/printer_network.png")),
                                         info.name);
        item->setToolTip(info.name);
        item->setTextAlignment(Qt::AlignHCenter);
        item->setSizeHint(QSize(130, 100));
        item->setData(Qt::UserRole, int(info.type));
        list->addItem(item);
    }
}

// ---- shared plotters -------------------------------------------------------

void PlotterConfigurationDialog::getAvailablePlotterShareList()
{
    setupIconList(m_ui->listOnline);
    m_ui->listOnline->clear();
    PlotDevicePlotterMgr2* shared = sharedPlotterManager();
    // Without a manager for shared plotters the page is simply empty.
    const QList<PlotterConfig> configs = shared ? shared->plotterConfigs() : QList<PlotterConfig>();
    for (const PlotterConfig& config : configs) {
        // The text must occur after the start of the name: "Cutter 120cm" finds it at position 7
        // and gets the cutter icon, while a name beginning with "120cm" gives 0 and gets the
        // plotter icon.
        const bool cutter = config.name.lastIndexOf(QLatin1String("120cm")) > 0;
        auto* item = new QListWidgetItem(QIcon(cutter ? QStringLiteral(":/images/cutter-icon.png")
                                                      : QStringLiteral(":/images/plotter-icon.png")),
                                         config.name);
        item->setToolTip(config.name);
        item->setTextAlignment(Qt::AlignCenter);
        m_ui->listOnline->addItem(item);
    }
    m_ui->listOnline->setCurrentRow(0);
}

} // namespace Plot
} // namespace ZanSystem
