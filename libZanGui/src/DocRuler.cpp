#include "DocRuler.h"

#include "KeyboardMonitor.h"
#include "ZanCoreApplication.h"
#include "ZanCursor.h"

#include <QEvent>

namespace ZanSystem {

namespace {
// The marker program shows the option cursor over its rulers.
const short kMarkerApp = 2;
}

DocRuler::DocRuler(QWidget* parent)
    : QWidget(parent)
{
    if (ZanCoreApplication::getCurrentApp() == kMarkerApp)
        connect(KeyboardMonitor::instance(), &KeyboardMonitor::keyChanged, this, &DocRuler::updateCursor);
}

void DocRuler::scroll(int, int)
{
}

void DocRuler::update(bool)
{
}

void DocRuler::setView(QGraphicsView*)
{
}

void DocRuler::updateCursor(bool allPress)
{
    if (allPress && KeyboardMonitor::instance()->pressedKeys().count(Qt::Key_Alt))
        setCursor(ZanCursor::option());
    else
        setCursor(Qt::ArrowCursor);
}

bool DocRuler::event(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        update(false);
    return QWidget::event(event);
}

} // namespace ZanSystem
