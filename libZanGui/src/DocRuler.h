#pragma once

#include <QWidget>

class QGraphicsView;

namespace ZanSystem {

// Base of the rulers along a document view; the view drives them.
class DocRuler : public QWidget
{
    Q_OBJECT
public:
    explicit DocRuler(QWidget* parent = nullptr);

    virtual void scroll(int dx, int dy);
    // Redraws from the view's mapping; `invalidate` repaints the widget too.
    virtual void update(bool invalidate);
    virtual void setView(QGraphicsView* view);

public slots:
    void updateCursor(bool allPress);

protected:
    bool event(QEvent* event) override;
};

} // namespace ZanSystem
