/*
 * Shows a document scene, hands input to the active tool and keeps the attached rulers and the
 * info box in step with it. Mouse and wheel events go to the tool first and fall back to
 * QGraphicsView when the tool leaves them; a tool that throws is deactivated. Zooming goes through
 * scale(), which limits the factors, updates the rulers and emits the signals. The snap marker,
 * centre marker and info text live in the current scene, so setScene() rebuilds them and their
 * pointers can become null. Preferences are one cached record for all views. A scene
 * implementation must be registered before a view is built.
 */
#include "DocumentView.h"

#include "AbstractTool.h"
#include "DocRuler.h"
#include "GuardedCall.h"
#include "KeypadManager.h"
#include "MainWindow.h"
#include "SettingsKeys.h"
#include "ToolManager.h"
#include "ZanGuiApplication.h"

#include "InfoBox.h"
#include "Utility.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopWidget>
#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <utility>

namespace ZanSystem {

namespace {

// Centimetres per inch as the zoom level has always counted them.
const double kCmPerInch = 2.5396825396825;
// The two factors are reciprocal (1.25 * 0.8 = 1), so one step in and one step out return to the
// same level unless a zoom limit cut one of them.
const double kZoomInFactor = 1.25;
const double kZoomOutFactor = 0.8;
const double kFitMargin = 0.02; // of the width or height
const double kTinySize = 1e-12; // cm
const int kInstantInfoTime = 5000; // ms
const int kInfoTextOffset = 10; // px right of the point
const int kInfoTextPixelSize = 12; // px
const char* const kDefaultSnapColor = "deepskyblue";
const short kGradingApp = 1;

const int kDefaultSnapZoneSize = 3; // px
const double kDefaultRoundAngle = 15.0;
const double kDefaultGridSize = 1.0;

struct DocumentViewPref
{
    DocumentViewPref() { load(); }
    void load()
    {
        QSettings settings;
        snapZoneSize = settings.value(_VIEW_SNAPE_SIZE, kDefaultSnapZoneSize).toInt();
        roundAngleStep = settings.value(_VIEW_ROUND_ANGLE, kDefaultRoundAngle).toDouble();
        snapToGrid = settings.value(_VIEW_GRID_SNAP, false).toBool();
        viewGrid = settings.value(_VIEW_VIEW_GRID, false).toBool();
        gridSize = settings.value(_VIEW_GRID_SIZE, kDefaultGridSize).toDouble();
        antialiasing = settings.value(_VIEW_ANTIALIASING, false).toBool();
        showAttribute = settings.value(_VIEW_SHOW_ATTRIBUTE, true).toBool();
    }

    int snapZoneSize;
    double roundAngleStep;
    bool snapToGrid;
    bool viewGrid;
    double gridSize;
    bool antialiasing;
    bool showAttribute;
};

DocumentViewPref& prefs()
{
    static DocumentViewPref record;
    return record;
}

// Changes the cached field and the stored setting together, so the getters never need to read
// QSettings. Callers pass a value that is already limited to its range.
template <class T>
void store(T& field, const T& value, const char* key)
{
    field = value;
    QSettings().setValue(key, value);
}

// The snap marker: drawn sharp whatever the view's hints.
class RectItem : public QGraphicsRectItem
{
public:
    using QGraphicsRectItem::QGraphicsRectItem;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        painter->setRenderHint(QPainter::Antialiasing, false);
        QGraphicsRectItem::paint(painter, option, widget);
    }
};

// A feedback item that clears the view's pointer to it when it goes,
// whoever deletes it: the view, its scene, or the scene's clear().
template <class Item, class Slot = Item>
class FeedbackItem : public Item
{
public:
    // The item enters itself in the slot, which is why setScene() can drop the result of new. Slot
    // is separate from Item because the view may hold a pointer to a base class, as it does for
    // RectItem.
    template <class... Args>
    FeedbackItem(QObject* view, Slot*& slot, Args&&... args)
        : Item(std::forward<Args>(args)...), m_view(view), m_slot(&slot)
    {
        slot = this;
    }
    ~FeedbackItem() override
    {
        // The comparison leaves the slot alone when it already points to a newer item.
        if (m_view && *m_slot == this)
            *m_slot = nullptr;
    }

private:
    // The slot is the view's: touched only while the view is there.
    QPointer<QObject> m_view;
    Slot** m_slot;
};

// The translated snap-kind names, by kind.
class InfoTexts
{
public:
    static InfoTexts& instance()
    {
        static InfoTexts texts;
        return texts;
    }
    void reload()
    {
        // The position in this list is the index under which a kind's text is found, so reordering
        // entries would mislabel snaps. The macro only marks the strings for translation; the
        // lookup happens in the loop below, with the same context that DocumentView::tr() uses.
        static const char* const kSources[] = {
            QT_TRANSLATE_NOOP("ZanSystem::DocumentView", "point"),
            QT_TRANSLATE_NOOP("ZanSystem::DocumentView", "intersection"),
            QT_TRANSLATE_NOOP("ZanSystem::DocumentView", "center"),
            QT_TRANSLATE_NOOP("ZanSystem::DocumentView", "1/3 segment"),
            QT_TRANSLATE_NOOP("ZanSystem::DocumentView", "control"),
            QT_TRANSLATE_NOOP("ZanSystem::DocumentView", "notch"),
            QT_TRANSLATE_NOOP("ZanSystem::DocumentView", "punch hole"),
            QT_TRANSLATE_NOOP("ZanSystem::DocumentView", "seam corner"),
            QT_TRANSLATE_NOOP("ZanSystem::DocumentView", "perpendicular"),
            QT_TRANSLATE_NOOP("ZanSystem::DocumentView", "outline"),
            QT_TRANSLATE_NOOP("ZanSystem::DocumentView", "segment"),
            QT_TRANSLATE_NOOP("ZanSystem::DocumentView", "sewing"),
            QT_TRANSLATE_NOOP("ZanSystem::DocumentView", "mirror"),
            QT_TRANSLATE_NOOP("ZanSystem::DocumentView", "frame center"),
            QT_TRANSLATE_NOOP("ZanSystem::DocumentView", "frame"),
            QT_TRANSLATE_NOOP("ZanSystem::DocumentView", "frame segment"),
        };
        texts.clear();
        for (const char* source : kSources)
            texts.push_back(DocumentView::tr(source));
    }

    std::vector<QString> texts;

private:
    InfoTexts() { reload(); }
};

// The tool manager of the application, or null when there is none.
ToolManager* applicationToolManager()
{
    // An exception during the lookup counts as having no tool manager, so callers need only test
    // for null.
    try {
        return &ZanApplication::instance()->toolManager();
    } catch (...) {
        return nullptr;
    }
}

// Returns a share, not a bare pointer: the caller's copy keeps the tool alive through a call in
// which the active tool is switched.
boost::shared_ptr<AbstractTool> currentTool()
{
    ToolManager* manager = applicationToolManager();
    return manager ? manager->activeTool(false) : boost::shared_ptr<AbstractTool>();
}

InfoBox* applicationInfoBox()
{
    ZanCoreApplication* app = ZanCoreApplication::instance();
    return app ? app->infobox() : nullptr;
}

// A feedback item its scene may have cleared away.
void hideItem(QGraphicsItem* item)
{
    if (item)
        item->hide();
}

// One margin for both directions, taken from the longer side: 100 by 50 cm gives max(2, 1) = 2 cm.
// A side that is not positive adds nothing.
double marginOf(const GeoRectangle& rect)
{
    const double w = rect.width() > 0.0 ? kFitMargin * rect.width() : 0.0;
    const double h = rect.height() > 0.0 ? kFitMargin * rect.height() : 0.0;
    return qMax(w, h);
}

} // namespace

DocumentView::DocumentView(QWidget* parent)
    : QGraphicsView(parent)
{
    // Throws FatalError when no scene implementation has been registered. This call also creates
    // the feedback items, which later methods expect.
    setScene(DocumentScene::create(nullptr));
    prefs();
    if (antialiasing())
        setRenderHint(QPainter::Antialiasing);
    setRenderHint(QPainter::Qt4CompatiblePainting);
    // Scene y points upwards while widget y points downwards, hence the -1. Code that measures
    // through this transform uses mapRect(), which returns positive sizes in spite of the flip.
    setTransform(QTransform(1, 0, 0, -1, 0, 0));
    m_infoTimer = new QTimer(this);
    m_infoTimer->setSingleShot(true);
    m_infoTimer->setInterval(kInstantInfoTime);
    connect(m_infoTimer, &QTimer::timeout, this, &DocumentView::onTimeout);

    updateToolManager();
    toolmanagerChanged(applicationToolManager());
    if (ZanApplication* app = qobject_cast<ZanApplication*>(ZanCoreApplication::instance()))
        keypadManagerChanged(app->keypadManager());
    if (ZanCoreApplication* app = ZanCoreApplication::instance()) {
        if (MainWindow* window = qobject_cast<MainWindow*>(app->mainWindow())) {
            // Only a program's own main window declares the two signals.
            if (window->metaObject()->indexOfSignal("toolManagerChanged(ZanSystem::ToolManager*)") >= 0)
                connect(window, SIGNAL(toolManagerChanged(ZanSystem::ToolManager*)), this,
                        SLOT(toolmanagerChanged(ZanSystem::ToolManager*)));
            if (window->metaObject()->indexOfSignal("keypadManagerChanged(ZanSystem::KeypadManager*)") >= 0)
                connect(window, SIGNAL(keypadManagerChanged(ZanSystem::KeypadManager*)), this,
                        SLOT(keypadManagerChanged(ZanSystem::KeypadManager*)));
            if (QPushButton* movie = window->movieButton())
                connect(movie, SIGNAL(clicked()), this, SLOT(palymovies()));
        }
    }
}

DocumentView::~DocumentView()
{
    m_rulers.clear();
    if (DocumentScene* shown = scene())
        shown->disconnect(this);
    // Items made for an empty scene are the view's own.
    const QList<QGraphicsItem*> items{m_snapMarker, m_centerMarker, m_infoText};
    // Items that are in a scene are left to it. If the scene outlives this view, their destructors
    // run later, and the guarded view pointer in FeedbackItem keeps them from writing to the dead
    // slot.
    for (QGraphicsItem* item : items)
        if (item && !item->scene())
            delete item;
    // Leave the scene while the view is whole, so that its end (if this
    // was the last share) scrolls no ruler and calls into no part of the view.
    QGraphicsView::setScene(nullptr);
    m_scene.reset();
}

// Zoom and position.

double DocumentView::zoomLevel() const
{
    // Stays 1.0 if the measurement throws inside guardedCall(), so that setZoomLevel() and
    // limitFactors() still have a number to divide by.
    double level = 1.0;
    guardedCall([&] {
        QDesktopWidget* desktop = QApplication::desktop();
        const double screenHeight = QGuiApplication::primaryScreen()->geometry().height();
        const double desktopHeight = desktop->height();
        const double dpi = desktop->logicalDpiY();
        // Pixels that one scene centimetre takes at level 1. With screen and desktop both 1080
        // high at 96 dpi, 2.53968 * 1080 / 96 = 28.57 cm, and 1080 / 28.57 = 37.8 pixels. A
        // transform that maps one unit to 75.6 pixels is then level 2. The two heights cancel only
        // when they are equal.
        const double pixelsPerUnit = screenHeight / (kCmPerInch * desktopHeight / dpi);
        const double mapped = transform().mapRect(QRectF(0, 0, 1, 1)).height();
        level = mapped / pixelsPerUnit;
    });
    return level;
}

void DocumentView::setZoomLevel(double percent)
{
    // The argument is a level, not a percentage: 1.0 is the natural size. At level 2, asking for
    // 1.0 gives the factor 0.5. The call to scale() still applies the zoom limits.
    const double f = percent / zoomLevel();
    scale(f, f);
}

void DocumentView::limitFactors(double& sx, double& sy) const
{
    // Zooming in is checked against the maximum only and zooming out against the minimum only, so
    // a view beyond one limit can still move back. The ratio of sy to sx is kept, which is why sy
    // is computed first, from the old sx. If the maximum were 10 and the level 8, factors of 2 and
    // 2 would both become 1.25.
    const double z = zoomLevel();
    if (sx > 1.0 && sx * z > kMaxZoomLevel) {
        sy = sy * (kMaxZoomLevel / z) / sx;
        sx = kMaxZoomLevel / z;
    } else if (sx <= 1.0 && sx * z < kMinZoomLevel) {
        sy = sy * (kMinZoomLevel / z) / sx;
        sx = kMinZoomLevel / z;
    }
}

void DocumentView::scale(double sx, double sy)
{
    guardedCall([&] {
        // Changes the captured sx and sy, so the signal below carries the factors really applied,
        // not the ones asked for.
        limitFactors(sx, sy);
        QGraphicsView::scale(sx, sy);
        emit scaleSignals(sx, sy);
        updateRules(true);
        emit zoomChanged(zoomLevel());
    });
}

void DocumentView::scale(double sx, double sy, const QPoint& p)
{
    guardedCall([&] {
        limitFactors(sx, sy);
        // Must be taken before the transform changes: it is the scene point under p that has to be
        // under p again afterwards. centreKeeping() in turn needs the new transform, so it is
        // called after the scaling.
        const QPointF s = mapToScene(p);
        QGraphicsView::scale(sx, sy);
        emit scaleSignals(sx, sy);
        QGraphicsView::centerOn(centreKeeping(s, p));
        updateRules(true);
        emit zoomChanged(zoomLevel());
    });
}

QPointF DocumentView::centreKeeping(const QPointF& s, const QPoint& p) const
{
    // centerOn scrolls to the centre less half the viewport (not the
    // widget: frame and scroll bars are no part of it), cut towards zero to
    // a whole pixel. Half a pixel past the wanted scroll value, away from
    // zero, that cut lands on it whatever the rounding noise.
    const QPointF content = transform().map(s);
    const QSize port = viewport()->size();
    // For a content pixel at 512.3, target 100 and extent 400, the scroll is round(412.3) = 412
    // and the centre 412 + 0.5 + 200 = 612.5. centerOn() takes off 200 and cuts 412.5 to 412. For
    // -300 the scroll is -400, the centre -200.5, and -400.5 is cut to -400.
    auto centre = [](double at, int target, int extent) {
        const double scroll = std::round(at - target);
        return scroll + (scroll < 0.0 ? -0.5 : 0.5) + extent / 2.0;
    };
    return transform().inverted().map(
        QPointF(centre(content.x(), p.x(), port.width()), centre(content.y(), p.y(), port.height())));
}

// Applies factors received from elsewhere. It neither limits them nor emits scaleSignals, so a
// view that follows another one's scaleSignals does not echo the zoom back.
void DocumentView::scaleSlot(double sx, double sy)
{
    QGraphicsView::scale(sx, sy);
    updateRules(true);
    emit zoomChanged(zoomLevel());
}

void DocumentView::zoomIn()
{
    scale(kZoomInFactor, kZoomInFactor);
}

void DocumentView::zoomOut()
{
    scale(kZoomOutFactor, kZoomOutFactor);
}

void DocumentView::zoomContent(const GeoRectangle& r)
{
    guardedCall([&] {
        // An empty or degenerate rectangle would make the divisions below give huge or infinite
        // factors. Written as !(x > 0.0), the tests also turn away NaN.
        if (!r.isValid() || !(r.width() > 0.0) || std::abs(r.width()) <= kTinySize || !(r.height() > 0.0)
            || std::abs(r.height()) <= kTinySize)
            return;
        const QRectF m = transform().mapRect(r.toQRectF());
        const QSize port = viewport()->size();
        // The smaller ratio wins so that both sides fit: content mapped to 400 by 300 pixels in an
        // 800 by 450 viewport gives min(2, 1.5) = 1.5. The zoom limits in scale() may still reduce
        // the effect.
        const double f = qMin(std::abs(port.width() / m.width()), std::abs(port.height() / m.height()));
        scale(f, f);
        const GeoPoint2D c = r.center();
        QGraphicsView::centerOn(c.x(), c.y());
        emit zoomChanged(zoomLevel());
    });
}

void DocumentView::zoomWithMargin(const GeoRectangle& rect)
{
    const double m = marginOf(rect);
    zoomContent(rect.expanded(m, m));
}

// Fits the whole document with a margin. Without valid bounds, as for a document with no content,
// it falls back to level 1.
void DocumentView::zoomGlobal()
{
    if (!scene())
        return;
    const GeoRectangle r = scene()->contentBounds();
    if (r.isValid())
        zoomWithMargin(r);
    else
        setZoomLevel(1.0);
}

void DocumentView::zoomSelection()
{
    if (!scene())
        return;
    // Starts the remembered rectangle afresh, even when the new bounds are invalid.
    // ensureSelectedPiecesVisible() extends this same rectangle, so its calls add up until the
    // next zoomSelection().
    m_selectionRect = scene()->selectionBounds();
    if (m_selectionRect.isValid())
        zoomWithMargin(m_selectionRect);
}

void DocumentView::ensureSelectedPiecesVisible(const GeoRectangle& rect)
{
    m_selectionRect.include(rect);
    if (m_selectionRect.isValid())
        zoomWithMargin(m_selectionRect);
}

bool DocumentView::fitsInView(const GeoRectangle& rect) const
{
    return this->rect().contains(mapFromScene(rect.toQRectF()).boundingRect());
}

// Disturbs the view as little as possible: nothing happens if the content is already in sight,
// then centring alone is tried, and the zoom changes only if the content still does not fit.
void DocumentView::ensurePiecesVisible()
{
    if (!scene())
        return;
    const GeoRectangle r = scene()->contentBounds();
    if (!r.isValid() || fitsInView(r))
        return;
    centerOn(r.center());
    if (!fitsInView(r))
        zoomGlobal();
}

void DocumentView::centerOn(const GeoPoint2D& p)
{
    QGraphicsView::centerOn(p.x(), p.y());
}

// Pixels per scene centimetre along x and y. Tools and pick() divide pixel distances by this to
// get scene lengths.
std::pair<double, double> DocumentView::getScale() const
{
    const QRectF unit = transform().mapRect(QRectF(0, 0, 1, 1));
    return std::make_pair(std::abs(unit.width()), std::abs(unit.height()));
}

void DocumentView::updateSceneRect(const QRectF& rect)
{
    if (!(rect.width() > 0.0) || !(rect.height() > 0.0))
        return;
    QGraphicsView::updateSceneRect(rect);
    updateRules(true);
}

// Rulers.

void DocumentView::addRuler(DocRuler* ruler)
{
    m_rulers.append(ruler);
    ruler->setView(this);
}

// The other methods loop over this copy rather than over m_rulers, which may hold null entries.
QList<DocRuler*> DocumentView::rulers() const
{
    QList<DocRuler*> live;
    for (DocRuler* ruler : m_rulers)
        if (ruler)
            live.append(ruler);
    return live;
}

void DocumentView::updateRules(bool invalidate)
{
    const QRectF sceneRect = this->sceneRect();
    // Rulers are not updated for an invalid widget rectangle or an empty scene rectangle; such a
    // call is only logged.
    if (rect().isValid() && sceneRect.width() > 0.0 && sceneRect.height() > 0.0) {
        for (DocRuler* ruler : rulers())
            ruler->update(invalidate);
        return;
    }
    qDebug() << "updateRules" << "Error:" << rect() << "\t" << sceneRect;
}

void DocumentView::scrollContentsBy(int dx, int dy)
{
    // The base class moves the contents first, so the rulers take the same offsets from a view
    // already in its new position.
    QGraphicsView::scrollContentsBy(dx, dy);
    for (DocRuler* ruler : rulers())
        ruler->scroll(dx, dy);
    if (DocumentScene* shown = scene())
        shown->updateBackGround();
}

void DocumentView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    updateRules(true);
}

// Scene.

DocumentScene* DocumentView::scene() const
{
    // A scene deleted through a handle that does not own it has already
    // left the base view (in its destructor, before its items go).
    return QGraphicsView::scene() == m_scene.get() ? m_scene.get() : nullptr;
}

DocumentPtr DocumentView::document() const
{
    return scene() ? scene()->document() : DocumentPtr();
}

const ViewFilter* DocumentView::filter() const
{
    return scene() ? scene()->filter() : nullptr;
}

bool DocumentView::hasSelection() const
{
    return scene() && scene()->hasSelection();
}

void DocumentView::setScene(DocumentScenePtr scene)
{
    if (scene && scene.get() == this->scene())
        return;
    // Nothing to do when a view without a scene gets null again. The test on m_snapMarker lets a
    // first call through even with null, so that the feedback items come into being.
    if (!scene && !m_scene && m_snapMarker)
        return;
    if (DocumentScene* shown = this->scene())
        shown->disconnect(this);
    // Deleting an item also nulls its pointer through ~FeedbackItem(), so nothing dangles until
    // the new items are made.
    delete m_snapMarker;
    delete m_infoText;
    // Before the old scene can go with its items.
    delete m_centerMarker;
    m_scene = scene;
    QGraphicsView::setScene(scene.get());

    const QVariant stored = QSettings().value(_VIEW_SNAPE_COLOR, QColor(kDefaultSnapColor));
    const QColor snapColor = stored.canConvert<QColor>() ? stored.value<QColor>() : QColor();
    // Half the side of the marker: 3 gives a square from -3 to 3, 6 pixels across. Size and colour
    // are read here only, so a changed preference reaches the markers at the next change of scene.
    const int z = snapZoneSize();
    const QRectF square(-z, -z, 2 * z, 2 * z);
    auto place = [&scene](QGraphicsItem* item) {
        item->hide();
        // Keeps the item's size in pixels at any zoom, and keeps the text upright although the
        // view flips y.
        item->setFlag(QGraphicsItem::ItemIgnoresTransformations);
        item->setZValue(DocumentScene::kTopMostZValue);
        if (scene)
            scene->addItem(item);
    };
    new FeedbackItem<RectItem, QGraphicsRectItem>(this, m_snapMarker, square);
    m_snapMarker->setPen(QPen(snapColor));
    place(m_snapMarker);

    new FeedbackItem<QGraphicsEllipseItem>(this, m_centerMarker, square);
    m_centerMarker->setPen(QPen(snapColor));
    m_centerMarker->setBrush(QBrush(snapColor, Qt::SolidPattern));
    place(m_centerMarker);

    new FeedbackItem<TextInfoItem>(this, m_infoText);
    m_infoText->setBrush(QBrush(snapColor, Qt::SolidPattern));
    QFont font;
    font.setPixelSize(kInfoTextPixelSize);
    m_infoText->setFont(font);
    place(m_infoText);

    if (scene)
        connect(scene.get(), &DocumentScene::stateChanged, this, &DocumentView::stateChanged);
}

// Refresh and decoration.

void DocumentView::refreshAll()
{
    // The preference is shared by all views but the render hint belongs to each one, so it has to
    // be copied here after a change.
    setRenderHint(QPainter::Antialiasing, antialiasing());
    invalidateScene(QRectF(), QGraphicsScene::AllLayers);
    for (DocRuler* ruler : rulers())
        ruler->update(true);
    if (DocumentScene* shown = scene())
        shown->invalidate(sceneRect(), QGraphicsScene::BackgroundLayer);
    reportGradingStatus();
}

void DocumentView::reportGradingStatus()
{
    // These starting values are what gets shown when there is no scene or the scene does not
    // override getGradingStatus(), whose default writes nothing. An override has to accept the
    // null passed for the flag.
    int a = 0;
    int b = 0;
    bool g = false;
    if (DocumentScene* shown = scene())
        shown->getGradingStatus(nullptr, &a, &b, &g);
    InfoBox* box = applicationInfoBox();
    if (!box)
        return;
    if (ZanCoreApplication::getCurrentApp() == kGradingApp) {
        box->showItem(InfoBox::ItemSizes, a);
        box->showItem(InfoBox::ItemMedium, b);
    }
    box->showItem(InfoBox::ItemLock, g ? 1 : 0);
}

void DocumentView::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The texts are stored already translated, so a new language means translating them again.
        InfoTexts::instance().reload();
        reportGradingStatus();
    }
}

void DocumentView::drawItems(QPainter* painter, int numItems, QGraphicsItem* items[],
                             const QStyleOptionGraphicsItem options[])
{
    if (numItems < 1)
        return;
    // The options come in as const, so the selected state is cleared in copies. Without it the
    // standard Qt items draw no dashed selection frame.
    std::vector<QStyleOptionGraphicsItem> copies(options, options + numItems);
    for (QStyleOptionGraphicsItem& option : copies)
        option.state &= ~QStyle::State_Selected;
    QGraphicsView::drawItems(painter, numItems, items, copies.data());
}

void DocumentView::setDecorationEnabled(bool enabled)
{
    if (enabled == m_decorationEnabled)
        return;
    m_decorationEnabled = enabled;
    emit decorationStateChanged(enabled);
}

// Managers.

void DocumentView::updateToolManager()
{
    ToolManager* manager = applicationToolManager();
    // Called on every mouse enter, so it must do nothing while the manager is the same; connecting
    // again would run the cursor slots once more per signal.
    if (manager == m_toolManager)
        return;
    if (m_toolManager)
        m_toolManager->disconnect(this);
    m_toolManager = manager;
    if (!manager)
        return;
    connect(manager, &ToolManager::toolChanged, this,
            static_cast<void (DocumentView::*)(const AbstractTool&)>(&DocumentView::updateCursor));
    connect(manager, &ToolManager::toolStateChanged, this,
            static_cast<void (DocumentView::*)(const AbstractTool&)>(&DocumentView::updateCursor));
    connect(manager, &QObject::destroyed, this, &DocumentView::toolManagerDestroyed);
}

void DocumentView::toolManagerDestroyed()
{
    // Forgets the pointer so that updateToolManager() does not call disconnect() on a dead object.
    m_toolManager = nullptr;
    setCursor(Qt::ArrowCursor);
}

void DocumentView::toolmanagerChanged(ToolManager* tm)
{
    if (!tm)
        return;
    connect(tm, &ToolManager::toolChanged, this,
            static_cast<void (DocumentView::*)(const AbstractTool&)>(&DocumentView::updateCursor));
    connect(tm, &ToolManager::toolStateChanged, this,
            static_cast<void (DocumentView::*)(const AbstractTool&)>(&DocumentView::updateCursor));
}

void DocumentView::keypadManagerChanged(KeypadManager* km)
{
    if (km)
        connect(this, SIGNAL(stateChanged(ZanSystem::DocumentStateChange)), km,
                SLOT(handleSelectionChanged(ZanSystem::DocumentStateChange)));
}

void DocumentView::palymovies()
{
    guardedCall([this] {
        if (boost::shared_ptr<AbstractTool> tool = currentTool())
            tool->playMovie(QUrl());
    });
}

// Input and tool dispatch.

void DocumentView::showToolCursor(const AbstractTool& tool)
{
    // The tool writes its shape through the reference; the arrow stands if it leaves it untouched.
    QCursor shape(Qt::ArrowCursor);
    tool.cursor(shape);
    setCursor(shape);
    if (DocumentScene* shown = scene())
        shown->updateBackGround();
    ToolManager* manager = applicationToolManager();
    // The instructions are asked of the instance the manager holds under the same id, not of the
    // reference passed in. With no manager or no such tool, only the cursor changes.
    if (boost::shared_ptr<AbstractTool> found = manager ? manager->getTool(tool.id())
                                                        : boost::shared_ptr<AbstractTool>())
        found->showInstructions(this);
}

void DocumentView::updateCursor(const AbstractTool& tool)
{
    // A slot of the tool manager's signals: nothing may escape.
    guardedCall([&] { showToolCursor(tool); });
}

// Unlike the overload above, this one lets exceptions out: dispatchMouse() calls it inside its try
// block, so a tool that fails while giving its cursor is deactivated too.
void DocumentView::updateCursor()
{
    if (boost::shared_ptr<AbstractTool> tool = currentTool())
        showToolCursor(*tool);
}

void DocumentView::dispatchMouse(QMouseEvent* event, void (AbstractTool::*call)(DocumentView*, QMouseEvent*),
                                 bool cursorAfter)
{
    boost::shared_ptr<AbstractTool> tool = currentTool();
    if (!tool)
        return;
    try {
        (tool.get()->*call)(this, event);
        if (cursorAfter)
            updateCursor();
    } catch (...) {
        // The failing tool is switched off so it does not fail again on each further event.
        // deactivate() has its own guard, and once that is done the current exception is the
        // original one again, which is what gets reported.
        guardedCall([&tool] { tool->deactivate(); });
        reportCurrentException();
    }
}

void DocumentView::mousePressEvent(QMouseEvent* event)
{
    // Mouse events arrive accepted. Without a tool the press is ignored explicitly so that the
    // base class gets it below.
    if (!currentTool())
        event->ignore();
    else
        dispatchMouse(event, &AbstractTool::mousePressEvent, true);
    if (!event->isAccepted())
        QGraphicsView::mousePressEvent(event);
}

void DocumentView::mouseMoveEvent(QMouseEvent* event)
{
    postMouseEventToRulers(event);
    if (InfoBox* box = applicationInfoBox()) {
        const QPointF scenePos = mapToScene(event->localPos().toPoint());
        box->setMousePos(GeoPoint2D(scenePos.x(), scenePos.y()));
        // Cleared before the tool runs, so a message the tool sets while handling this move stays
        // visible.
        box->clearItems(InfoBox::ItemMessage);
    }
    dispatchMouse(event, &AbstractTool::mouseMoveEvent, true);
    if (!event->isAccepted())
        QGraphicsView::mouseMoveEvent(event);
    if (DocumentScene* shown = scene())
        shown->updateBackGround();
}

void DocumentView::mouseReleaseEvent(QMouseEvent* event)
{
    dispatchMouse(event, &AbstractTool::mouseReleaseEvent, true);
    if (!event->isAccepted())
        QGraphicsView::mouseReleaseEvent(event);
    // Runs after the tool has seen the release. The guard keeps an exception from leaving the
    // event handler.
    if (ToolManager* manager = applicationToolManager())
        guardedCall([manager] { manager->updateActiveTool(); });
    if (DocumentScene* shown = scene())
        shown->updateBackGround();
}

void DocumentView::mouseDoubleClickEvent(QMouseEvent* event)
{
    dispatchMouse(event, &AbstractTool::mouseDoubleClickEvent, false);
    if (!event->isAccepted())
        QGraphicsView::mouseDoubleClickEvent(event);
}

void DocumentView::wheelEvent(QWheelEvent* event)
{
    // For the wheel the tool's return value decides, not the accepted flag. If the tool throws,
    // this stays false and the base class scrolls as usual.
    bool handled = false;
    if (boost::shared_ptr<AbstractTool> tool = currentTool()) {
        try {
            handled = tool->wheelEvent(this, event);
        } catch (...) {
            guardedCall([&tool] { tool->deactivate(); });
            reportCurrentException();
        }
    }
    if (!handled)
        QGraphicsView::wheelEvent(event);
}

void DocumentView::enterEvent(QEvent* event)
{
    updateToolManager();
    QWidget::enterEvent(event);
    // sendEvent() delivers at once, so the rulers can share the caller's event object.
    for (DocRuler* ruler : rulers())
        QCoreApplication::sendEvent(ruler, event);
    reportGradingStatus();
}

void DocumentView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    for (DocRuler* ruler : rulers())
        QCoreApplication::sendEvent(ruler, event);
    if (InfoBox* box = applicationInfoBox())
        box->clearItems(InfoBox::ItemX | InfoBox::ItemY);
}

void DocumentView::postMouseEventToRulers(QMouseEvent* event)
{
    // Posted events are handled later, when the original is gone, and the queue deletes them;
    // hence a new event for each ruler. The position goes through global coordinates because each
    // ruler has its own origin.
    const QPoint global = event->screenPos().toPoint();
    for (DocRuler* ruler : rulers())
        QCoreApplication::postEvent(ruler, new QMouseEvent(event->type(), ruler->mapFromGlobal(global), global,
                                                           event->button(), event->buttons(),
                                                           event->modifiers()));
}

// Services for tools.

PickResult DocumentView::pick(const QPoint& p) const
{
    if (!scene())
        return PickResult();
    // Turns the snap zone from pixels into scene centimetres: 3 pixels at 37.8 pixels per
    // centimetre give about 0.08 cm. The area that catches a click thus stays the same on screen
    // at any zoom.
    const double tolerance = snapZoneSize() / getScale().first;
    const QPointF q = mapToScene(p);
    return scene()->pick(GeoPoint2D(q.x(), q.y()), tolerance);
}

PickResult DocumentView::pick(const QPolygonF& polygon) const
{
    return scene() ? scene()->pick(polygon) : PickResult();
}

double DocumentView::roundAngle(double a)
{
    const double s = roundAngleStep();
    // Snaps to the nearest multiple of the step: with 15, 52 / 15 = 3.47 becomes 3 and gives 45,
    // while 53 / 15 = 3.53 becomes 4 and gives 60.
    return roundToNearest(a / s) * s;
}

void DocumentView::showInstantInfo(const GeoPoint2D& pos, const QString& text, bool showMarker)
{
    const double h = getScale().first;
    if (m_infoText && !text.isEmpty() && showAttribute()) {
        // Dividing by the scale keeps the gap at 10 pixels at any zoom: at 37.8 pixels per
        // centimetre it is about 0.26 cm.
        m_infoText->setPos(QPointF(pos.x(), pos.y()) + QPointF(kInfoTextOffset / h, 0));
        m_infoText->update();
        m_infoText->setText(text);
        m_infoText->show();
    } else {
        hideItem(m_infoText);
    }
    // Without showMarker a marker from an earlier call is left where it is until the timer or
    // hideInstantInfo() hides it.
    if (showMarker && m_snapMarker) {
        m_snapMarker->setPos(pos.x(), pos.y());
        m_snapMarker->show();
    }
    // Starting a running timer restarts it, so the full 5 seconds count from the latest call.
    m_infoTimer->start();
}

void DocumentView::onTimeout()
{
    // The centre marker is not touched here: it has no timeout and stays until hideCenterPoint()
    // or hideInstantInfo().
    hideItem(m_snapMarker);
    hideItem(m_infoText);
}

void DocumentView::hideInstantInfo()
{
    m_infoTimer->stop();
    onTimeout();
    hideItem(m_centerMarker);
}

void DocumentView::showCenterPoint(const GeoPoint2D& pos)
{
    if (!m_centerMarker)
        return;
    m_centerMarker->setPos(pos.x(), pos.y());
    m_centerMarker->show();
}

void DocumentView::hideCenterPoint()
{
    hideItem(m_centerMarker);
}

const std::vector<QString>& DocumentView::snapInfoTexts()
{
    // The vector is refilled on a language change, so callers should not keep references to single
    // strings in it.
    return InfoTexts::instance().texts;
}

// Preferences.

int DocumentView::snapZoneSize() { return prefs().snapZoneSize; }
void DocumentView::setSnapZoneSize(int size) { store(prefs().snapZoneSize, qMax(size, 1), _VIEW_SNAPE_SIZE); }
double DocumentView::roundAngleStep() { return prefs().roundAngleStep; }
void DocumentView::setRoundAngleStep(double step)
{
    // The lower bound of 1 keeps a step set here from making roundAngle() divide by zero.
    store(prefs().roundAngleStep, qMax(step, 1.0), _VIEW_ROUND_ANGLE);
}
bool DocumentView::snapToGrid() { return prefs().snapToGrid; }
void DocumentView::setSnapToGrid(bool on) { store(prefs().snapToGrid, on, _VIEW_GRID_SNAP); }
bool DocumentView::viewGrid() { return prefs().viewGrid; }
void DocumentView::setViewGrid(bool on) { store(prefs().viewGrid, on, _VIEW_VIEW_GRID); }
double DocumentView::gridSize() { return prefs().gridSize; }
void DocumentView::setGridSize(double size) { store(prefs().gridSize, size, _VIEW_GRID_SIZE); }
bool DocumentView::antialiasing() { return prefs().antialiasing; }
void DocumentView::setAntialiasing(bool on) { store(prefs().antialiasing, on, _VIEW_ANTIALIASING); }
bool DocumentView::showAttribute() { return prefs().showAttribute; }
void DocumentView::setShowAttribute(bool on) { store(prefs().showAttribute, on, _VIEW_SHOW_ATTRIBUTE); }
// Renews only the cached values. Open views pick up a changed antialiasing or grid setting on
// screen through refreshAll().
void DocumentView::reloadPreferences() { prefs().load(); }

} // namespace ZanSystem
