#pragma once

#include "DocumentScene.h"

#include "Document.h"
#include "GeoPoint2D.h"
#include "GeoRectangle.h"

#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QList>
#include <QPointer>
#include <QString>

#include <utility>
#include <vector>

class QGraphicsEllipseItem;
class QGraphicsRectItem;
class QTimer;

namespace ZanSystem {

class AbstractParam;
class AbstractTool;
class DocRuler;
class KeypadManager;
class ToolManager;
class ViewFilter;

// The view of one document: y upwards, zoom levels 0.005 to 20 (1.0 about
// real size), rulers, feedback items, and the active tool's input.
class DocumentView : public QGraphicsView
{
    Q_OBJECT
public:
    // The information text beside a snapped point.
    class TextInfoItem : public QGraphicsSimpleTextItem
    {
    public:
        using QGraphicsSimpleTextItem::QGraphicsSimpleTextItem;
    };

    static constexpr double kMinZoomLevel = 0.005;
    static constexpr double kMaxZoomLevel = 20.0;

    explicit DocumentView(QWidget* parent = nullptr);
    ~DocumentView() override;

    virtual double zoomLevel() const;
    virtual void centerOn(const GeoPoint2D& p);
    virtual void setScene(DocumentScenePtr scene);

    // Null when there is none, and once a scene deleted elsewhere has left the view.
    DocumentScene* scene() const;
    DocumentPtr document() const;
    const ViewFilter* filter() const;
    virtual bool hasSelection() const;

    void scale(double sx, double sy);
    void scale(double sx, double sy, const QPoint& p);
    // Pixels per scene unit, horizontal first.
    std::pair<double, double> getScale() const;
    void ensurePiecesVisible();
    void ensureSelectedPiecesVisible(const GeoRectangle& rect);

    void addRuler(DocRuler* ruler);
    // The rulers still there, in the order added.
    QList<DocRuler*> rulers() const;

    // Redraws the view, its scene and its rulers.
    virtual void refreshAll();
    bool decorationEnabled() const { return m_decorationEnabled; }
    void setDecorationEnabled(bool enabled);

    PickResult pick(const QPoint& p) const;
    PickResult pick(const QPolygonF& polygon) const;
    static double roundAngle(double a);
    void showInstantInfo(const GeoPoint2D& pos, const QString& text, bool showMarker);
    void hideInstantInfo();
    void showCenterPoint(const GeoPoint2D& pos);
    void hideCenterPoint();

    // The snap-kind names, by kind; they change in place with the language.
    static const std::vector<QString>& snapInfoTexts();

    static int snapZoneSize();
    static void setSnapZoneSize(int size);
    static double roundAngleStep();
    static void setRoundAngleStep(double step);
    static bool snapToGrid();
    static void setSnapToGrid(bool on);
    static bool viewGrid();
    static void setViewGrid(bool on);
    static double gridSize();
    static void setGridSize(double size);
    static bool antialiasing();
    static void setAntialiasing(bool on);
    static bool showAttribute();
    static void setShowAttribute(bool on);
    static void reloadPreferences();

    // The feedback items in the current scene; null once their scene deleted them.
    QGraphicsRectItem* snapMarker() const { return m_snapMarker; }
    QGraphicsEllipseItem* centerMarker() const { return m_centerMarker; }
    TextInfoItem* infoText() const { return m_infoText; }

signals:
    void zoomChanged(double level);
    void stateChanged(ZanSystem::DocumentStateChange state);
    void scaleSignals(double sx, double sy);
    void decorationStateChanged(bool enabled);
    void createMacrosRequest(QString cmd_name, const ZanSystem::AbstractParam* param);

public slots:
    void updateSceneRect(const QRectF& rect);
    // Lets a failure of the tool's cursor through: the input handlers
    // deactivate the tool for it.
    virtual void updateCursor();
    void updateCursor(const ZanSystem::AbstractTool& tool);
    void palymovies();
    void updateRules(bool invalidate);
    void zoomGlobal();
    void zoomSelection();
    void zoomIn();
    void zoomOut();
    virtual void zoomContent(const ZanSystem::GeoRectangle& rect);
    virtual void setZoomLevel(double percent);
    void scaleSlot(double sx, double sy);
    void toolmanagerChanged(ZanSystem::ToolManager* tm);
    void keypadManagerChanged(ZanSystem::KeypadManager* km);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void drawItems(QPainter* painter, int numItems, QGraphicsItem* items[],
                   const QStyleOptionGraphicsItem options[]) override;

    void updateToolManager();
    void postMouseEventToRulers(QMouseEvent* event);

private slots:
    void onTimeout();
    void toolManagerDestroyed();

private:
    void zoomWithMargin(const GeoRectangle& rect);
    void showToolCursor(const AbstractTool& tool);
    void reportGradingStatus();
    void limitFactors(double& sx, double& sy) const;
    // The scene point to centre on for the scene point s to lie at the
    // viewport point p, to the nearest pixel.
    QPointF centreKeeping(const QPointF& s, const QPoint& p) const;
    bool fitsInView(const GeoRectangle& rect) const;
    void dispatchMouse(QMouseEvent* event, void (AbstractTool::*call)(DocumentView*, QMouseEvent*),
                       bool cursorAfter);

    QList<QPointer<DocRuler>> m_rulers;
    DocumentScenePtr m_scene;
    QGraphicsRectItem* m_snapMarker = nullptr;
    QGraphicsEllipseItem* m_centerMarker = nullptr;
    TextInfoItem* m_infoText = nullptr;
    QTimer* m_infoTimer = nullptr;
    QPointer<ToolManager> m_toolManager;
    bool m_decorationEnabled = true;
    GeoRectangle m_selectionRect;
};

} // namespace ZanSystem
