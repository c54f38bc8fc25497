/*
 * Holds what the inkjet preference pages share: turning lengths into text and back, filling and
 * writing the common controls, the rules between them, and reading the parameters from the
 * machine. m_pref is the stored state. fillCommon shows it, the chosen and toggled handlers keep
 * it in step with the controls, and writeCommon writes the controls with m_pref as the source for
 * whatever is not shown. Speed and quality together select which motion factor the single edit
 * stands for, and quality selects the four cartridge offsets. setUpControls must run once before
 * the first fill.
 */
#include "InkjetPrefPageCore.h"

#include "InkjetProgGen.h"
#include "PlotLogger.h"
#include "Device/Plotter/PlotPort/PlotPortHalvernSerial.h"
#include "Device/Plotter/PlotPort/USB/LibUsbAdepter.h"
#include "Device/Plotter/PlotPort/USB/PlotPortHalvernUSB.h"
#include "Dialog/ZanValidator.h"
#include "ZanCoreApplication.h"
#include "ZanLocale.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QSignalBlocker>

#include <climits>
#include <cmath>
#include <exception>
#include <memory>

namespace ZanSystem {
namespace Plot {

namespace InkjetPrefText {

// Switches the option on for a scope and remembers the earlier state. Guards may nest: an inner
// one restores "on", the outermost one the original value.
UnitInlined::UnitInlined(ZanLocale& locale) : m_locale(locale), m_was(locale.unitInlined())
{
    m_locale.setUnitInlined(true);
}

UnitInlined::~UnitInlined()
{
    m_locale.setUnitInlined(m_was);
}

// formatValue is given centimetres along with the unit to show, hence the conversion: 12.7 mm is
// passed as 1.27.
QString lengthText(const ZanLocale& locale, double mm, int options)
{
    return locale.formatValue(LengthUnit::millimeter.toCentimeter(mm), LengthUnit::millimeter, options);
}

// Adds a length validator the first time a field is set and keeps it afterwards, so repeated fills
// do not pile up validators. The edit is its parent and deletes it.
void setLength(QLineEdit* edit, const ZanLocale& locale, double mm, int options)
{
    if (!edit->validator())
        edit->setValidator(new ZanLengthValidator(INT_MIN, INT_MAX, false, edit));
    edit->setText(lengthText(locale, mm, options));
}

// A bare number counts as millimetres. Failing that, the text is parsed as a length, whose result
// is in centimetres: 2.5 becomes 25 mm. When both fail, mm is left untouched.
bool editValue(const ZanLocale& locale, const QLineEdit* edit, double& mm)
{
    const QString text = edit->text();
    const ZanParseResult plain = locale.parseValue(text);
    if (plain.succeeded()) {
        mm = plain.value;
        return true;
    }
    const ZanParseResult length = locale.parseLength(text);
    if (!length.succeeded())
        return false;
    mm = LengthUnit::millimeter.fromCentimeter(length.value);
    return true;
}

// The fallback replaces text that does not parse as well as infinite or NaN values. Six
// significant digits are kept, so 1234.567 is written as "1234.57".
void setNumberAttr(QDomElement& e, const QString& name, const ZanLocale& locale, const QLineEdit* edit,
                   double fallback)
{
    double mm = 0.0;
    if (!editValue(locale, edit, mm) || !std::isfinite(mm))
        mm = fallback;
    e.setAttribute(name, QString::number(mm, 'g', 6));
}

void setIntAttr(QDomElement& e, const QString& name, const ZanLocale& locale, const QLineEdit* edit, int fallback)
{
    // Written as the reader takes it back: a whole number in range.
    double mm = 0.0;
    int value = fallback;
    // The range is tested on the double before the conversion, since a value too large for the
    // integer type has no defined result. 60.5 becomes 61; a value out of range keeps the
    // fallback.
    if (editValue(locale, edit, mm) && std::isfinite(mm) && std::round(mm) >= double(INT_MIN)
        && std::round(mm) <= double(INT_MAX))
        value = int(std::lround(mm));
    e.setAttribute(name, QString::number(value));
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// numbered("Cartridge", 5) gives "Cartridge5", the attribute name of the fifth offset.
QString numbered(const char* stem, int n)
{
    return QString::fromLatin1(stem) + QString::number(n);
}

} // namespace InkjetPrefText

using namespace InkjetPrefText;

namespace {

// Attempts at reading the parameters before the load counts as failed.
constexpr int kParameterReads = 3;
// List position that stands for ultra-high speed on the models isVork accepts, whose speed list is
// one item shorter.
constexpr int kVorkHighIndex = 2;
constexpr int kUltraHigh = 3;
constexpr int kMediumSpeed = 1;
constexpr int kDraft = 0;

// The first of the four offsets a line quality uses.
int firstCartridge(int quality)
{
    // Draft uses offsets 1 to 4, normal 5 to 8 and best 9 to 12. A list without a selection
    // reports -1 and counts as draft.
    return quality <= 0 ? 1 : (quality == 1 ? 5 : 9);
}

// The factor of a speed and a quality: 1 to 4 at draft, 5 and up otherwise.
int motionFactorNumber(int speed, int quality)
{
    // Speed 3 at draft gives factor 4; speed 1 at normal or best gives 6. The limits keep the
    // number valid as an index into the twelve factors, for example when a list without a
    // selection reports speed -1.
    const int n = quality == kDraft ? speed + 1 : speed + 5;
    return n < 1 ? 1 : (n > 12 ? 12 : n);
}

} // namespace

InkjetPrefPageCommon::InkjetPrefPageCommon(const PlotterModel& model, const PlotterConfig& config,
                                           const Controls& controls)
    : m_config(config), m_model(model), m_c(controls), m_vork(isVork(model))
{
}

bool InkjetPrefPageCommon::isVork(const PlotterModel& model)
{
    // Matches the text anywhere in the model name and respects case, so longer names that contain
    // it count too.
    return model.name.contains(QLatin1String("VORK-2-180/205"), Qt::CaseSensitive);
}

// Removes the last quality and the last speed for the models isVork accepts. Each call would
// remove another item, so it may run only once per page, and before the lists are given an index.
void InkjetPrefPageCommon::setUpControls()
{
    if (m_vork) {
        m_c.lineQuality->removeItem(m_c.lineQuality->count() - 1);
        m_c.carriageSpeed->removeItem(m_c.carriageSpeed->count() - 1);
    }
    for (QWidget* w : m_c.disabled)
        w->setEnabled(false);
    for (QWidget* w : m_c.hidden)
        w->hide();
}

// Turns the list position into the stored speed. With the shortened list position 2 means 3;
// otherwise position and speed are the same. fillCommon does the reverse.
int InkjetPrefPageCommon::storedCarriageSpeed() const
{
    const int index = m_c.carriageSpeed->currentIndex();
    return m_vork && index >= kVorkHighIndex ? kUltraHigh : index;
}

// Returns a reference into m_pref, picked by the speed and quality stored there. Both must be up
// to date before the call, or the factor of the previous choice is returned.
int& InkjetPrefPageCommon::shownMotionFactor()
{
    CPrintParaZAN& s = m_pref.printSet;
    return motionFactorOf(s, motionFactorNumber(s.carruageSpeed, s.lineQuality) - 1);
}

void InkjetPrefPageCommon::showMotionFactor()
{
    m_c.motionFactor->setText(QString::number(shownMotionFactor()));
}

void InkjetPrefPageCommon::showCartridges(const ZanLocale& locale, int options)
{
    CPrintParaZAN& s = m_pref.printSet;
    // At normal quality first is 5, so the edits show the offsets at indexes 4 to 7, Cartridge5 to
    // Cartridge8.
    const int first = firstCartridge(s.lineQuality);
    for (int i = 0; i < 4; ++i)
        setLength(m_c.cartridges[i], locale, cartridgeOf(s, first + i - 1), options);
}

void InkjetPrefPageCommon::fillCommon(ZanLocale& locale)
{
    const UnitInlined inlined(locale);
    CPrintParaZAN& s = m_pref.printSet;
    // Speed 3 has no position of its own in the shortened list and is shown at position 2.
    m_c.carriageSpeed->setCurrentIndex(m_vork && s.carruageSpeed == kUltraHigh ? kVorkHighIndex
                                                                                  : s.carruageSpeed);
    setLength(m_c.motionFactor, locale, shownMotionFactor(), kPlainOptions);
    m_c.xSpeed->setCurrentIndex(s.XSpeed);
    setLength(m_c.xStep, locale, s.XStep2, kPlainOptions);
    // The stored width counts from 1, the list from 0.
    m_c.lineWidth->setCurrentIndex(s.lineWidth - 1);
    setLength(m_c.printStep, locale, s.printStep2, kPlainOptions);
    setLength(m_c.scanningBu, locale, s.scanningBu, kPlainOptions);
    m_c.lineQuality->setCurrentIndex(s.lineQuality);
    m_c.saveInk->setChecked(s.saveInk);
    m_c.cleanNozzle->setChecked(s.cleanNozzle);
    showCartridges(locale, kPlainOptions);
    // Each box's rules run as it changes, so read the flags first.
    const bool flags[4] = {s.Enabled1, s.Enabled2, s.Enabled3, s.Enabled4};
    // With signals on, a changed box runs cartridgeToggled, which copies all four boxes into the
    // stored flags, including boxes this loop has not reached yet.
    for (int i = 0; i < 4; ++i)
        m_c.enabled[i]->setChecked(flags[i]);
    setLength(m_c.intendedX, locale, s.XIntendValue, kTrimmedOptions);
    setLength(m_c.actualX, locale, s.XActualValue, kTrimmedOptions);
    setLength(m_c.intendedY, locale, s.YIntendValue, kTrimmedOptions);
    setLength(m_c.actualY, locale, s.YActualValue, kTrimmedOptions);
}

// Speed, quality and flags are taken from the controls, not from m_pref, and decide which numbered
// attributes the edits belong to. Numbers that are not on display are written from the stored set,
// so nothing is lost by showing only part of it.
void InkjetPrefPageCommon::writeCommon(QDomElement& e, const ZanLocale& locale) const
{
    CPrintParaZAN s = m_pref.printSet;
    const int speed = storedCarriageSpeed();
    const int xSpeed = m_c.xSpeed->currentIndex();
    const int quality = m_c.lineQuality->currentIndex();
    e.setAttribute(QStringLiteral("carruageSpeed"), speed);
    // The edit holds a single factor. At speed 0 and normal quality it is written as
    // motionFactor5, and the other eleven keep their stored values.
    const int shown = motionFactorNumber(speed, quality);
    for (int n = 1; n <= 12; ++n) {
        if (n == shown)
            setIntAttr(e, numbered("motionFactor", n), locale, m_c.motionFactor, motionFactorOf(s, n - 1));
        else
            e.setAttribute(numbered("motionFactor", n), motionFactorOf(s, n - 1));
    }
    e.setAttribute(QStringLiteral("XSpeed"), xSpeed);
    e.setAttribute(QStringLiteral("XStep1"), QString::number(s.XStep1, 'g', 6));
    setNumberAttr(e, QStringLiteral("XStep2"), locale, m_c.xStep, s.XStep2);
    e.setAttribute(QStringLiteral("XStep3"), QString::number(s.XStep3, 'g', 6));
    e.setAttribute(QStringLiteral("XStep4"), QString::number(s.XStep4, 'g', 6));
    e.setAttribute(QStringLiteral("lineWidth"), m_c.lineWidth->currentIndex());
    e.setAttribute(QStringLiteral("printStep1"), s.printStep1);
    setIntAttr(e, QStringLiteral("printStep2"), locale, m_c.printStep, s.printStep2);
    e.setAttribute(QStringLiteral("printStep3"), s.printStep3);
    e.setAttribute(QStringLiteral("printStep4"), s.printStep4);
    setIntAttr(e, QStringLiteral("scanningBu"), locale, m_c.scanningBu, s.scanningBu);
    e.setAttribute(QStringLiteral("lineQuality"), quality);
    e.setAttribute(QStringLiteral("saveInk"), boolText(m_c.saveInk->isChecked()));
    e.setAttribute(QStringLiteral("cleanNozzle"), boolText(m_c.cleanNozzle->isChecked()));
    // The four edits go to the group of the selected quality, for best to Cartridge9 to
    // Cartridge12; the other twelve offsets come from the stored set.
    const int first = firstCartridge(quality);
    for (int n = 1; n <= 16; ++n) {
        if (n >= first && n < first + 4)
            setIntAttr(e, numbered("Cartridge", n), locale, m_c.cartridges[n - first], cartridgeOf(s, n - 1));
        else
            e.setAttribute(numbered("Cartridge", n), cartridgeOf(s, n - 1));
    }
    for (int i = 0; i < 4; ++i)
        e.setAttribute(numbered("Enabled", i + 1), boolText(m_c.enabled[i]->isChecked()));
}

// Kept apart from writeCommon so that each page can place it: one writes its paper fields in
// between, the other calls it directly afterwards.
void InkjetPrefPageCommon::writeCalibration(QDomElement& e, const ZanLocale& locale) const
{
    const CPrintParaZAN& s = m_pref.printSet;
    setNumberAttr(e, QStringLiteral("XIntendValue"), locale, m_c.intendedX, s.XIntendValue);
    setNumberAttr(e, QStringLiteral("XActualValue"), locale, m_c.actualX, s.XActualValue);
    setNumberAttr(e, QStringLiteral("YIntendValue"), locale, m_c.intendedY, s.YIntendValue);
    setNumberAttr(e, QStringLiteral("YActualValue"), locale, m_c.actualY, s.YActualValue);
}

// Brings m_pref up to date from both lists, then settles a conflict in favour of the speed. Speed
// 2 with normal quality ends as speed 2 at draft, which shows motionFactor3.
void InkjetPrefPageCommon::speedChosen()
{
    CPrintParaZAN& s = m_pref.printSet;
    s.carruageSpeed = storedCarriageSpeed();
    s.lineQuality = m_c.lineQuality->currentIndex();
    // High speeds print at draft quality only.
    if (s.carruageSpeed >= 2 && s.lineQuality >= 1) {
        // setCurrentIndex does not emit activated, so qualityChosen does not run. The stored
        // quality and the cartridge fields therefore have to be changed here.
        s.lineQuality = kDraft;
        m_c.lineQuality->setCurrentIndex(kDraft);
        ZanLocale locale;
        const UnitInlined inlined(locale);
        showCartridges(locale, kPlainOptions);
    }
    showMotionFactor();
}

// The counterpart of speedChosen, settled in favour of the quality. Best quality at speed 3 lowers
// the speed to 1, which shows motionFactor6 and the offsets 9 to 12.
void InkjetPrefPageCommon::qualityChosen()
{
    CPrintParaZAN& s = m_pref.printSet;
    s.lineQuality = m_c.lineQuality->currentIndex();
    s.carruageSpeed = storedCarriageSpeed();
    if (s.lineQuality >= 1 && s.carruageSpeed >= 2) {
        s.carruageSpeed = kMediumSpeed;
        m_c.carriageSpeed->setCurrentIndex(kMediumSpeed);
        // The list now stands at medium, so the rule in speedChosen does not apply and the chosen
        // quality survives.
        speedChosen();
    }
    showMotionFactor();
    ZanLocale locale;
    const UnitInlined inlined(locale);
    showCartridges(locale, kPlainOptions);
}

// box counts from 1 to 4, the index of the flag from 0.
bool* InkjetPrefPageCommon::enabledFlag(int box)
{
    CPrintParaZAN& s = m_pref.printSet;
    return &enabledOf(s, box - 1);
}

void InkjetPrefPageCommon::refuse(int box)
{
    *enabledFlag(box) = false;
    // Unchecking a checked box emits toggled, so the page's slot calls cartridgeToggled again for
    // this box before refuse returns. A box that is already off emits nothing.
    m_c.enabled[box - 1]->setChecked(false);
}

// Puts back the check mark of the last remaining box. The signal is blocked so that this does not
// start the rules again.
void InkjetPrefPageCommon::keep(int box)
{
    const QSignalBlocker blocker(m_c.enabled[box - 1]);
    m_c.enabled[box - 1]->setChecked(true);
}

// Copies the boxes into the stored flags and then applies the rule of the box that changed. Box 1
// needs box 2, box 2 needs box 1 or 3, box 4 needs box 3, and box 3 may be switched on freely.
// Switching off the last box that is on is undone.
void InkjetPrefPageCommon::cartridgeToggled(int box)
{
    // Five entries so that the index equals the box number; entry 0 is unused.
    bool e[5] = {};
    for (int i = 1; i <= 4; ++i) {
        e[i] = m_c.enabled[i - 1]->isChecked();
        *enabledFlag(i) = e[i];
    }
    const bool on = e[box];
    switch (box) {
    case 1:
        if (on) {
            if (!e[2])
                refuse(1);
            GetPenNum();
        } else if (e[2] || e[3] || e[4]) {
            GetPenNum();
        } else {
            keep(1);
        }
        break;
    case 2:
        if (on) {
            if (!e[1] && !e[3])
                refuse(2);
            GetPenNum();
        } else if (e[1] || e[3] || e[4]) {
            // Counts the boxes left without box 2. From 1, 2 and 3 two remain, so box 3 goes too
            // and box 1 stays; from all four three remain, so box 1 goes and 3 and 4 stay.
            GetPenNum();
            if (m_penNum == 2)
                refuse(3);
            // Compared again because refuse can lead to a nested call that updates m_penNum.
            if (m_penNum == 3)
                refuse(1);
            GetPenNum();
        } else {
            keep(2);
        }
        break;
    case 3:
        if (on) {
            GetPenNum();
        } else if (e[1] || e[2] || e[4]) {
            GetPenNum();
            // Box 4 may not stay without box 3: from all four, boxes 1 and 2 remain. If box 4 is
            // already off, refuse changes nothing.
            if (m_penNum == 2 || m_penNum == 3)
                refuse(4);
            GetPenNum();
        } else {
            keep(3);
        }
        break;
    default:
        if (on) {
            if (!e[3])
                refuse(4);
            GetPenNum();
        } else if (e[1] || e[2] || e[3]) {
            GetPenNum();
        } else {
            keep(4);
        }
        break;
    }
}

// Counts the stored flags, not the boxes, and keeps the number in m_penNum, which the rules above
// read. As a side effect the X step field is set back to the stored XStep2.
int InkjetPrefPageCommon::GetPenNum()
{
    const CPrintParaZAN& s = m_pref.printSet;
    m_penNum = int(s.Enabled1) + int(s.Enabled2) + int(s.Enabled3) + int(s.Enabled4);
    m_c.xStep->setText(QString::number(s.XStep2, 'g', 6));
    return m_penNum;
}

// Replaces the whole of m_pref with what the parser returns, even when it reports an error, which
// is only logged. The controls do not change until the caller refreshes them.
void InkjetPrefPageCommon::readPreference(const QString& xml)
{
    QString error;
    m_pref = InkjetProgGen::parseProgGenPref(xml, error);
    if (!error.isEmpty())
        PlotLogger::logWarn(error);
}

// The paper width is given in cm, the set is in mm. With a margin of 60 and a platen of 2200,
// paper of 214 cm just fits (2140 + 60) and 215 cm does not.
bool InkjetPrefPageCommon::marginFits(const QString& xml, double paperWidth)
{
    constexpr double kMmPerCm = 10.0;
    QString ignored;
    const CPrintParaZAN s = InkjetProgGen::parseProgGenPref(xml, ignored).printSet;
    return paperWidth * kMmPerCm + s.rightMargin <= s.platenWidth;
}

// Opens the configured port, reads the print set into m_pref and tells the user the outcome. The
// controls are not refreshed here; that is left to the caller when the result is true.
bool InkjetPrefPageCommon::loadParameter(QWidget* page, const char* context)
{
    ZanCoreApplication* const app = ZanCoreApplication::instance();
    const QString failed = QCoreApplication::translate(context, "Failed to load parameter.");
    auto warn = [&]() {
        if (app)
            app->displayWarning(failed, QString(), nullptr);
    };
    std::unique_ptr<PlotPort> port;
    // Refers to the same object that port owns, through the type that can read parameters. It
    // stays null, and ready stays false, for a port that is neither serial nor USB.
    PlotPortHalvern* controller = nullptr;
    bool ready = false;
    try {
        if (m_config.portType == PlotterConfig::PortSerial) {
            auto* serial = new PlotPortHalvernSerial(m_config.serial, false, m_config.name, QString());
            // Handed over before the port is opened, so an exception from opening or initialising
            // still frees it.
            port.reset(serial);
            controller = serial;
            ready = serial->open() && serial->InitSystem(1, 0);
        } else if (m_config.portType == PlotterConfig::PortUsb) {
            auto* usb = new PlotPortHalvernUSB(QString(), m_config.usbinfo);
            port.reset(usb);
            controller = usb;
            ready = usb->InitSystem(0, 0);
        }
    } catch (...) {
        // Called inside the handler because the current exception exists only there.
        LibUsbAdepter::showCurrentException();
        warn();
        return false;
    }
    try {
        bool loaded = false;
        // ready comes first: it is true only when controller has been set, which keeps the null
        // pointer from being used. The loop ends at the first successful read.
        for (int i = 0; ready && !loaded && i < kParameterReads; ++i)
            loaded = controller->GetSystemParameter(&m_pref.printSet);
        if (!loaded) {
            // The port is released before the warning, so it is not held while the message is on
            // screen.
            port.reset();
            warn();
            return false;
        }
        port->close();
        QMessageBox::information(page, QString(), QCoreApplication::translate(context, "Load parameter successfully."),
                                 QMessageBox::Ok);
        port.reset();
    } catch (...) {
        LibUsbAdepter::showCurrentException();
    }
    return true;
}

} // namespace Plot
} // namespace ZanSystem
