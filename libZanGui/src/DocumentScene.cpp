/*
 * Holds what scene implementations have in common: the factory that builds them, the cached
 * selection colour and contour width, neutral defaults for optional operations, and the background
 * grid. The program has to register its factory before the first create(), which otherwise throws.
 * Colour and width are shared by all scenes; their setters change the cache and QSettings
 * together, and reloadPreferences() reads the settings again. The grid is spaced in the current
 * length unit but drawn in scene centimetres, and only while DocumentView::viewGrid() is on.
 */
#include "DocumentScene.h"

#include "DocumentView.h"
#include "SettingsKeys.h"

#include "Utility.h"
#include "ZanColor.h"
#include "ZanErrors.h"
#include "ZanLocale.h"

#include <QCoreApplication>
#include <QPainter>
#include <QSettings>

#include <cmath>

#include <boost/throw_exception.hpp>

namespace ZanSystem {

namespace {

const char* const kDefaultSelectionColor = "#BB33BA";
const int kDefaultContourWidth = 1; // px
const QRectF kDefaultSceneRect(0, 0, 200, 200); // cm
const double kGridOpacity = 0.3;
// Grid steps in display units: every unit, or every 10 of a unit shorter than 1 cm.
const double kGridStep = 1.0;
const double kSmallUnitGridStep = 10.0;

// The function object is built on the first call, so a registration made while another source
// file's statics are being initialised finds it ready.
DocumentScene::Factory& factory()
{
    static DocumentScene::Factory function;
    return function;
}

struct DocumentScenePref
{
    DocumentScenePref() { load(); }
    void load()
    {
        QSettings settings;
        selectionColor = QColor();
        selectionColor.setNamedColor(settings.value(_VIEW_SELECTION_COLOR, kDefaultSelectionColor).toString());
        contourWidth = settings.value(_VIEW_CONTOUR_WIDTH, kDefaultContourWidth).toInt();
    }

    QColor selectionColor;
    int contourWidth = kDefaultContourWidth;
};

// Loaded on first use. The application's organisation and name must be set by then, since a
// default QSettings picks its store from them.
DocumentScenePref& prefs()
{
    static DocumentScenePref record;
    return record;
}

// One step further from zero.
double awayFromZero(double value, double step)
{
    // Zero counts as positive: with step 1, 0 gives 1, 3 gives 4 and -3 gives -4.
    return value >= 0.0 ? value + step : value - step;
}

} // namespace

DocumentScene::DocumentScene(QObject* parent)
    : QGraphicsScene(parent)
{
}

DocumentScene::DocumentScene(const QRectF& sceneRect, QObject* parent)
    : QGraphicsScene(sceneRect, parent)
{
}

DocumentScene::DocumentScene(qreal x, qreal y, qreal width, qreal height, QObject* parent)
    : QGraphicsScene(x, y, width, height, parent)
{
}

DocumentScene::~DocumentScene() = default;

void DocumentScene::registerImplementation(Factory function)
{
    factory() = function;
}

DocumentScenePtr DocumentScene::create(QObject* parent)
{
    return create(kDefaultSceneRect, parent);
}

DocumentScenePtr DocumentScene::create(const QRectF& sceneRect, QObject* parent)
{
    if (factory().empty())
        BOOST_THROW_EXCEPTION(FatalError(QCoreApplication::translate(
            "Zansystem::DocumentScenePtr", "No DocumentScene implementation has been registered yet")));
    return factory()(sceneRect, parent);
}

QColor DocumentScene::selectionColor()
{
    return prefs().selectionColor;
}

void DocumentScene::setSelectionColor(const QColor& color)
{
    prefs().selectionColor = color;
    QSettings().setValue(_VIEW_SELECTION_COLOR, color.isValid() ? color.name() : QString());
}

int DocumentScene::contourWidth()
{
    return prefs().contourWidth;
}

void DocumentScene::setContourWidth(int width)
{
    prefs().contourWidth = qMax(width, 1);
    QSettings().setValue(_VIEW_CONTOUR_WIDTH, prefs().contourWidth);
}

void DocumentScene::reloadPreferences()
{
    prefs().load();
}

bool DocumentScene::purgeSelection(bool, bool) const
{
    return true;
}

PickResult DocumentScene::pick(const QPolygonF&, double) const
{
    return PickResult();
}

void DocumentScene::showPiece(boost::shared_ptr<AbstractPiece>, bool)
{
}

void DocumentScene::addPiece(boost::shared_ptr<AbstractPiece>)
{
}

void DocumentScene::removePiece(boost::shared_ptr<AbstractPiece>)
{
}

void DocumentScene::getGradingStatus(bool*, int*, int*, bool*) const
{
}

QList<boost::shared_ptr<AbstractPiece>> DocumentScene::visiblePieces() const
{
    return QList<boost::shared_ptr<AbstractPiece>>();
}

QGraphicsItem* DocumentScene::itemForPiece(boost::shared_ptr<AbstractPiece>) const
{
    return nullptr;
}

void DocumentScene::updateBackGround()
{
    if (DocumentView::viewGrid())
        invalidate(sceneRect(), QGraphicsScene::BackgroundLayer);
}

void DocumentScene::emitSelectionChanged()
{
    // DocumentView relays this signal as its own, and through that the keypad manager hears of the
    // new selection.
    emit stateChanged(DocumentSelectionChanged);
}

void DocumentScene::onSelectionChanged()
{
    emitSelectionChanged();
}

void DocumentScene::drawBackground(QPainter* painter, const QRectF& exposed)
{
    const LengthUnit& unit = ZanLocale().lengthUnit();
    QGraphicsScene::drawBackground(painter, exposed);
    if (!DocumentView::viewGrid())
        return;
    painter->save();
    QPen pen = painter->pen();
    // Width 0 makes the pen cosmetic, one pixel wide at any zoom; width 1 would be a whole scene
    // centimetre.
    pen.setWidth(0);
    QColor background;
    background.setNamedColor(QSettings().value(_VIEW_BACKGROUND_COLOR).toString());
    pen.setColor(ZanColor::chooseForegroundColor(background));
    pen.setStyle(Qt::DashLine);
    painter->setPen(pen);
    painter->setOpacity(kGridOpacity);

    const double x = unit.fromCentimeter(exposed.x());
    const double y = unit.fromCentimeter(exposed.y());
    const double width = unit.fromCentimeter(exposed.width());
    const double height = unit.fromCentimeter(exposed.height());
    // A millimetre is 0.1 cm, so its lines come every 10 mm; an inch is 2.54 cm, so its lines come
    // every inch.
    const double s = unit.toCentimeter(1.0) < 1.0 ? kSmallUnitGridStep : kGridStep;
    // With s = 1, x = 7.3 gives 7 - 1 = 6, moved out to 7, the line just before the exposed edge.
    // x = -7.3 gives -7 - 1 = -8, moved out to -9, so the negative side gets a spare line outside
    // the area.
    const double left = awayFromZero((roundToNearest(x / s) - 1) * s, s);
    const double top = awayFromZero((roundToNearest(y / s) - 1) * s, s);
    const double right = (roundToNearest((x + width) / s) + 1) * s;
    const double bottom = (roundToNearest((y + height) / s) + 1) * s;
    auto cm = [&unit](double a, double b) { return QPointF(unit.toCentimeter(a), unit.toCentimeter(b)); };
    // Counted steps: no drift from adding s again and again.
    const int columns = int(std::floor((right - left) / s + 1e-9));
    for (int i = 0; i <= columns; ++i) {
        const double X = left + i * s;
        painter->drawLine(cm(X, top - s), cm(X, bottom));
    }
    // The 1e-9 keeps a quotient such as 11.9999999999 from being floored to 11, which would lose
    // the last line.
    const int rows = int(std::floor((bottom - top) / s + 1e-9));
    for (int i = 0; i <= rows; ++i) {
        const double Y = top + i * s;
        painter->drawLine(cm(left - s, Y), cm(right, Y));
    }
    painter->restore();
}

} // namespace ZanSystem
