/*
 * Shows read-outs in a row of eleven labels and a progress bar. An item is one bit flag, whose bit
 * index selects its caption, its label in widgetMap and its last text in m_texts. For ordinary
 * items the number overloads format the value and pass it to the text overload, which records the
 * flag in m_shownItems and writes the label. Several items can share a label, so clearing one puts
 * back the kept text of the next lower shown item.
 */
#include "InfoStatus.h"

#include "ZanLocale.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>

namespace ZanSystem {

namespace {

const int kLabelCount = 11;
const int kLockLabel = 6;
const int kUnitLabel = 9;
const int kTextLabel = 2;
const int kCollapsedWidth = 1;  // px
const int kLockWidth = 12;      // px
const int kUnitWidth = 60;      // px
const int kWideWidth = 70;      // px, labels 4 and above
const int kMeasureWidth = 85;   // px, labels 0, 1 and 3
const int kProgressHeight = 14; // px
const int kProgressWidth = 140; // px
const int kExtraDecimals = 3;
const int kMaxDecimals = 6;
const int kPrecisionLimit = 2;
const char* const kLockStyle = "background: url(:/images/actions/lock_filled.png) center no-repeat;";

// The label of each item index.
const int widgetMap[InfoBox::kItemCount] = {4, 5, 1, 3, 0, 3, 1, 0, 3, 1, 3, 0, 9, 2, 7, 8, 3, 1, 6, 0, 10};

struct Caption
{
    const char* format;
    bool translated;
};

// Ordered by item index, in step with widgetMap. QT_TRANSLATE_NOOP only marks a text for the
// translation tools; the lookup happens in buildLabelTexts.
const Caption kCaptions[InfoBox::kItemCount] = {
    {"X:%1", false}, {"Y:%1", false}, {"dX:%1", false}, {"dY:%1", false},
    {QT_TRANSLATE_NOOP("ZanSystem::InfoStatus", "Dist:%1"), true},
    {QT_TRANSLATE_NOOP("ZanSystem::InfoStatus", "Angle:%1"), true},
    {QT_TRANSLATE_NOOP("ZanSystem::InfoStatus", "Angle X:%1"), true},
    {QT_TRANSLATE_NOOP("ZanSystem::InfoStatus", "Open.:%1"), true},
    {QT_TRANSLATE_NOOP("ZanSystem::InfoStatus", "Length:%1"), true},
    {QT_TRANSLATE_NOOP("ZanSystem::InfoStatus", "Depth %1"), true},
    {QT_TRANSLATE_NOOP("ZanSystem::InfoStatus", "Radius:%1"), true},
    {QT_TRANSLATE_NOOP("ZanSystem::InfoStatus", "Size:%1"), true},
    {QT_TRANSLATE_NOOP("ZanSystem::InfoStatus", "Unit:%1"), true},
    {"%1", false},
    {QT_TRANSLATE_NOOP("ZanSystem::InfoStatus", "Medium:%1"), true},
    {QT_TRANSLATE_NOOP("ZanSystem::InfoStatus", "Sizes:%1"), true},
    {QT_TRANSLATE_NOOP("ZanSystem::InfoStatus", "Width:%1"), true},
    {QT_TRANSLATE_NOOP("ZanSystem::InfoStatus", "Height:%1"), true},
    {"", false}, {"", false},
    {"<font color='red'>%1</font>", false},
};

QStringList buildLabelTexts()
{
    QStringList texts;
    for (const Caption& c : kCaptions)
        texts << (c.translated ? QCoreApplication::translate("ZanSystem::InfoStatus", c.format)
                               : QString::fromLatin1(c.format));
    return texts;
}

// One list for all instances, built at first use and returned by reference so that changeEvent can
// replace it.
QStringList& LabelTexts()
{
    static QStringList texts = buildLabelTexts();
    return texts;
}

// Index of a single item, or -1 for a flag that names none (0, or above
// the last item), so that no table is read past its end.
int itemIndex(quint32 item)
{
    if (item == 0 || item > InfoBox::ItemMessage)
        return -1;
    int i = 0;
    // Finds the lowest set bit, so 0x40 gives 6, the Angle X entry. The zero test above guarantees
    // that the loop ends.
    while (!(item & (1u << i)))
        ++i;
    return i;
}

int labelWidth(int label)
{
    // Labels 9 and 2 are picked out first because the range tests below would catch them too; only
    // the lock label reaches the last return.
    if (label == kUnitLabel)
        return kUnitWidth;
    if (label == kTextLabel)
        return kCollapsedWidth;
    if (label >= 4 && label != kLockLabel)
        return kWideWidth;
    if (label <= 3)
        return kMeasureWidth;
    return kLockWidth;
}

} // namespace

InfoStatus::InfoStatus(QWidget* parent)
    : QWidget(parent), m_shownItems(0), m_progressBar(new QProgressBar(this))
{
    QHBoxLayout* layout = new QHBoxLayout(this);
    m_progressBar->setRange(0, 100);
    m_progressBar->setMaximumHeight(kProgressHeight);
    m_progressBar->setFixedWidth(kProgressWidth);
    m_progressBar->setAlignment(Qt::AlignCenter);
    m_progressBar->hide();
    layout->addWidget(m_progressBar);
    for (int i = 0; i < kLabelCount; ++i) {
        QLabel* label = new QLabel(this);
        label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        label->setFixedWidth(i == kLockLabel ? kLockWidth : kCollapsedWidth);
        // The bar is already in the layout, so label 0 goes in front of it: the row reads label 0,
        // bar, labels 1 to 10.
        if (i == 0)
            layout->insertWidget(0, label);
        else
            layout->addWidget(label);
        m_labels.append(label);
    }
    m_texts.resize(LabelTexts().size());
}

InfoStatus::~InfoStatus() = default;

void InfoStatus::setMousePos(const GeoPoint2D& pos)
{
    showItem(ItemX, pos.x(), true);
    showItem(ItemY, pos.y(), true);
}

void InfoStatus::showItem(ItemFlag item, double value, bool isLength)
{
    const ZanLocale locale;
    // A locale precision of 2 gives 5 and one of 3 or more gives 6. With 'g' this counts
    // significant digits, not decimals: at 5, 123.456 is shown as 123.46.
    const int decimals = locale.precision() > kPrecisionLimit ? kMaxDecimals : locale.precision() + kExtraDecimals;
    const double shown = isLength ? ZanLocale::userUnit().fromCentimeter(value) : value;
    showItem(item, locale.toString(shown, 'g', decimals));
}

void InfoStatus::showItem(ItemFlag item, int value)
{
    if (item == ItemProgress) {
        m_progressBar->show();
        m_progressBar->setValue(value);
    } else if (item == ItemLock) {
        QLabel* lock = m_labels.at(kLockLabel);
        // Zero removes the icon but keeps the item marked as shown and its slot at full width.
        lock->setStyleSheet(value != 0 ? QString::fromLatin1(kLockStyle) : QString());
        m_shownItems |= ItemLock;
        lock->setFixedWidth(kLockWidth);
    } else {
        showItem(item, QString::number(value));
    }
}

void InfoStatus::showItem(ItemFlag item, const QString& text)
{
    if (item == ItemProgress) {
        m_progressBar->setFormat(text);
        return;
    }
    const int i = itemIndex(item);
    if (i < 0)
        return;
    m_shownItems |= item;
    const int label = widgetMap[i];
    m_texts[i] = LabelTexts().at(i).arg(text);
    // A shown item with a higher index keeps the label, and the new text just waits in m_texts.
    // While Angle X (index 6) is shown, updating dX (index 2) leaves their label 1 unchanged.
    for (int j = i + 1; j < kItemCount; ++j)
        if ((m_shownItems & (1u << j)) && widgetMap[j] == label)
            return;
    QLabel* l = m_labels.at(label);
    l->setFixedWidth(labelWidth(label));
    l->setText(m_texts.at(i));
    if (l->isHidden())
        l->show();
}

void InfoStatus::clearItem(ItemFlag item)
{
    if (item == ItemProgress) {
        m_progressBar->hide();
        return;
    }
    if (item == ItemLock) {
        m_labels.at(kLockLabel)->setStyleSheet(QString());
        m_shownItems &= ~quint32(ItemLock);
        return;
    }
    const int i = itemIndex(item);
    // An item that is not shown must leave the label alone, as it may hold another item's text.
    if (i < 0 || !(m_shownItems & item))
        return;
    m_shownItems &= ~quint32(item);
    const int label = widgetMap[i];
    // Clearing Angle X while dX is shown finds index 2 on the same label and writes dX's stored
    // text back.
    for (int j = i - 1; j >= 0; --j) {
        if ((m_shownItems & (1u << j)) && widgetMap[j] == label) {
            m_labels.at(label)->setText(m_texts.at(j));
            return;
        }
    }
    m_labels.at(label)->clear();
}

void InfoStatus::clearItems(QFlags<ItemFlag> items)
{
    // Flags are passed on one at a time because clearItem handles a single item, not a
    // combination.
    for (int bit = 0; bit < kItemCount; ++bit) {
        const ItemFlag item = ItemFlag(1u << bit);
        if (!items.testFlag(item))
            continue;
        clearItem(item);
        m_labels.at(widgetMap[bit])->setFixedWidth(kCollapsedWidth);
    }
}

// Only the captions are rebuilt; a text already on a label keeps its old wording until its item is
// shown again.
void InfoStatus::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        LabelTexts() = buildLabelTexts();
    QWidget::changeEvent(event);
}

} // namespace ZanSystem
