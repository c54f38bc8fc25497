#include "DocumentView.h"

namespace ZanSystem {

DocumentView::DocumentView(QWidget* parent)
    : QGraphicsView(parent)
{
}

void DocumentView::refreshAll()
{
    if (scene())
        scene()->invalidate();
    viewport()->update();
}

} // namespace ZanSystem
