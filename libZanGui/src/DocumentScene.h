#pragma once

#include "Document.h"
#include "GeoPoint2D.h"
#include "GeoRectangle.h"

#include <QColor>
#include <QGraphicsScene>
#include <QList>
#include <QPolygonF>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

class QGraphicsItem;

namespace ZanSystem {

class AbstractPiece;
class ViewFilter;
class DocumentScene;

typedef boost::shared_ptr<DocumentScene> DocumentScenePtr;
// What a pick found; null when nothing was hit.
typedef boost::shared_ptr<void> PickResult;

// The scene one document is drawn on; the programs register the factory
// of their implementation. Scene units are centimetres, y upwards.
class DocumentScene : public QGraphicsScene
{
    Q_OBJECT
public:
    typedef boost::function<DocumentScenePtr(const QRectF& sceneRect, QObject* parent)> Factory;

    // Z value of the items that stay above a document.
    static constexpr double kTopMostZValue = 255.0;

    explicit DocumentScene(QObject* parent = nullptr);
    DocumentScene(const QRectF& sceneRect, QObject* parent = nullptr);
    DocumentScene(qreal x, qreal y, qreal width, qreal height, QObject* parent = nullptr);
    ~DocumentScene() override;

    static void registerImplementation(Factory factory);
    // FatalError while no implementation is registered.
    static DocumentScenePtr create(QObject* parent);
    static DocumentScenePtr create(const QRectF& sceneRect, QObject* parent);

    static QColor selectionColor();
    static void setSelectionColor(const QColor& color);
    static int contourWidth();
    // Values below 1 are stored as 1.
    static void setContourWidth(int width);
    static void reloadPreferences();

    // Kept for the programs built against this interface; nothing here calls them.
    virtual void reservedOperation1() = 0;
    virtual void reservedOperation2() = 0;
    virtual DocumentPtr document() const = 0;
    // Null when the scene has no filter.
    virtual const ViewFilter* filter() const = 0;
    virtual bool purgeSelection(bool, bool) const;
    virtual bool hasSelection() const = 0;
    virtual GeoRectangle contentBounds() const = 0;
    virtual GeoRectangle selectionBounds() const = 0;
    virtual void reservedOperation3() = 0;
    virtual PickResult pick(const GeoPoint2D& point, double tolerance) const = 0;
    virtual PickResult pick(const QPolygonF& polygon, double tolerance) const;
    virtual PickResult pick(const QPolygonF& polygon) const = 0;
    virtual void showPiece(boost::shared_ptr<AbstractPiece> piece, bool show);
    virtual void addPiece(boost::shared_ptr<AbstractPiece> piece);
    virtual void removePiece(boost::shared_ptr<AbstractPiece> piece);
    // Writes nothing by default: the caller's values stand.
    virtual void getGradingStatus(bool* flag, int* first, int* second, bool* grading) const;
    virtual QList<boost::shared_ptr<AbstractPiece>> visiblePieces() const;
    virtual QGraphicsItem* itemForPiece(boost::shared_ptr<AbstractPiece> piece) const;

    // Repaints the grid when it is shown.
    void updateBackGround();
    void emitSelectionChanged();

public slots:
    virtual void selectAll() = 0;
    virtual void unselectAll() = 0;

signals:
    void stateChanged(ZanSystem::DocumentStateChange state);

protected:
    void drawBackground(QPainter* painter, const QRectF& exposed) override;

private slots:
    void onSelectionChanged();
};

} // namespace ZanSystem
