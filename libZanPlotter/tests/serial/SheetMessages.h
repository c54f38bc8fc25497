#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace ZanTest {

// Watches the GUI thread's top-level widgets for message boxes and hands
// each visible one to `handle` on every tick until it answers true (done
// with that box). Runs inside whatever modal loop is current.
class SheetMessages
{
public:
    using Handler = std::function<bool(QMessageBox*)>;

    explicit SheetMessages(Handler handle) : m_handle(std::move(handle))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(5);
    }

    // Texts of the boxes seen, in the order they appeared.
    const QStringList& texts() const { return m_texts; }

    static QList<QMessageBox*> visibleBoxes()
    {
        QList<QMessageBox*> boxes;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                boxes << box;
        }
        return boxes;
    }

    // Answers a box the way the user's OK click does.
    static bool clickOk(QMessageBox* box)
    {
        box->button(QMessageBox::Ok)->click();
        return true;
    }

private:
    void tick()
    {
        for (QMessageBox* box : visibleBoxes()) {
            bool known = false;
            for (const auto& p : m_seen)
                known = known || p == box;
            if (!known) {
                m_seen << box;
                m_texts << box->text();
            }
            bool done = false;
            for (const auto& p : m_done)
                done = done || p == box;
            if (!done && m_handle(box))
                m_done << box;
        }
    }

    Handler m_handle;
    QTimer m_timer;
    QList<QPointer<QMessageBox>> m_seen;
    QList<QPointer<QMessageBox>> m_done;
    QStringList m_texts;
};

} // namespace ZanTest
