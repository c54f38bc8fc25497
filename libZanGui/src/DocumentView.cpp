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

bool DocumentView::hasSelection() const
{
    return false;
}

} // namespace ZanSystem
