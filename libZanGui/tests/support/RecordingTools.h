/*
 * Gives tests a tool and a key that log the events they get and answer queries from public fields.
 * Several of them can share one log, where the id in front of each entry tells them apart and the
 * sequence shows the order of calls across objects. A test sets the fields first, including those
 * that make a call fail, then lets the code under test run and compares the log.
 */
#pragma once

#include "AbstractKey.h"
#include "AbstractTool.h"

#include <QMouseEvent>
#include <QStringList>
#include <QWheelEvent>

#include <boost/make_shared.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ZanTest {

// A tool that writes "<id> <call>" to a shared log and answers from fields.
class RecordingTool : public ZanSystem::AbstractTool
{
    Q_OBJECT
public:
    // The log is borrowed and has to outlive the tool; null turns logging off. In the initializer
    // the inner `hold` is the parameter, not the member.
    RecordingTool(QStringList* log, const std::string& id, std::vector<unsigned> hold = {})
        : hold(std::move(hold)), m_log(log), m_id(id) {}

    std::string id() const override { return m_id; }
    QString iconPath() override { return icon; }
    // Falls back to the id when no tip is set.
    QString toolTip() override { return tip.isEmpty() ? QString::fromStdString(m_id) : tip; }
    std::vector<unsigned> holdKeys() override { return hold; }
    void activate() override { record("activate"); }
    void playMovie(const QUrl& url) override { record("playMovie " + url.toString()); }
    void deactivate() override { record("deactivate"); }
    void mousePressEvent(ZanSystem::DocumentView*, QMouseEvent* event) override
    {
        mouse("press", event);
    }
    void mouseReleaseEvent(ZanSystem::DocumentView*, QMouseEvent* event) override
    {
        mouse("release", event);
    }
    void mouseMoveEvent(ZanSystem::DocumentView*, QMouseEvent* event) override { mouse("move", event); }
    void mouseDoubleClickEvent(ZanSystem::DocumentView*, QMouseEvent* event) override
    {
        mouse("double", event);
    }
    // With cursorFailures = 2 the first two calls throw and leave the cursor as it was, and the
    // third sets the shape. The counter is mutable because this method is const. These calls are
    // not logged.
    void cursor(QCursor& cursor) const override
    {
        if (cursorFailures > 0) {
            --cursorFailures;
            throw std::runtime_error("cursor failed");
        }
        cursor = QCursor(cursorShape);
    }
    // The code is written in hexadecimal without a prefix: pressing key 27 gives "key 1 1b".
    bool handleKey(bool pressed, unsigned key) override
    {
        record(QStringLiteral("key %1 %2").arg(pressed).arg(key, 0, 16));
        return consumeKeys;
    }
    // Logged before the throw, so a failing call leaves its entry too. The answer is the returned
    // flag; the event itself is not touched.
    bool wheelEvent(ZanSystem::DocumentView*, QWheelEvent*) override
    {
        record("wheel");
        if (throwing)
            throw std::runtime_error("tool failed");
        return wheelHandled;
    }
    bool isBusy() override { return busy; }
    bool isSelectable() override { return selectable; }
    std::vector<unsigned> keyCodes() override { return codes; }
    void reservedOperation() override {}
    QStringList instructions() const override { return lines; }

    using AbstractTool::m_step;

    std::vector<unsigned> hold;
    std::vector<unsigned> codes;
    QStringList lines;
    QString icon;
    QString tip;
    Qt::CursorShape cursorShape = Qt::ArrowCursor;
    bool busy = false;
    bool selectable = true;
    bool consumeKeys = false;
    bool wheelHandled = false;
    bool acceptMouse = true;
    bool throwing = false;
    mutable int cursorFailures = 0; // the next cursor() calls that throw

private:
    void record(const QString& call)
    {
        if (m_log)
            *m_log << QString::fromStdString(m_id) + QLatin1Char(' ') + call;
    }
    // The order counts: the entry is written first, so it is there even when the tool throws, and
    // a throwing tool leaves the event's accept flag alone. With acceptMouse off the event is
    // marked as ignored.
    void mouse(const char* kind, QMouseEvent* event)
    {
        record(QString::fromLatin1(kind));
        if (throwing)
            throw std::runtime_error("tool failed");
        if (!acceptMouse)
            event->ignore();
    }

    QStringList* m_log;
    std::string m_id;
};

// A key that writes "<id> <call>" to a shared log.
class RecordingKey : public ZanSystem::AbstractKey
{
    Q_OBJECT
public:
    // The place is not given here: a key starts at row 0, column 0 with spans of 1 until the
    // setters change it. The log is borrowed as for the tool, and may be null.
    RecordingKey(QStringList* log, const std::string& id, std::vector<unsigned int> codes = {},
                 const std::string& group = std::string())
        : codes(std::move(codes)), m_log(log), m_id(id), m_group(group) {}

    std::string id() override { return m_id; }
    std::string group() override { return m_group; }
    QString iconPath() override { return icon; }
    QString toolTip() override { return QString::fromStdString(m_id); }
    quint16 row() override { return m_row; }
    quint16 column() override { return m_column; }
    // Row, column and spans are plain storage, neither checked nor logged, so a test reads back
    // exactly what was assigned.
    void setRow(quint16 row) override { m_row = row; }
    void setColumn(quint16 column) override { m_column = column; }
    quint16 rowSpan() override { return m_rowSpan; }
    quint16 columnSpan() override { return m_columnSpan; }
    void setRowSpan(quint16 span) override { m_rowSpan = span; }
    void setColumnSpan(quint16 span) override { m_columnSpan = span; }
    std::vector<unsigned int> keyCodes() override { return codes; }
    // activate(), deactivate() and select() change no state of the key; a test learns of them from
    // the log.
    void activate() override { record("activate"); }
    void deactivate() override { record("deactivate"); }
    void select() override { record("select"); }
    // The entry has the same form as the tool's, so tools and keys can be compared in one log.
    bool handleKey(bool pressed, unsigned int key) override
    {
        record(QStringLiteral("key %1 %2").arg(pressed).arg(key, 0, 16));
        return consumeKeys;
    }
    void reservedOperation() override {}
    // The base class still gets the call and keeps its own handling; `enabled` is a copy for the
    // test to read.
    void setKeyEnable(bool enable) override
    {
        enabled = enable;
        AbstractKey::setKeyEnable(enable);
    }

    std::vector<unsigned int> codes;
    QString icon;
    bool consumeKeys = false;
    // Follows the calls of setKeyEnable(). Writing it directly does not tell the base class.
    bool enabled = true;

private:
    void record(const QString& call)
    {
        if (m_log)
            *m_log << QString::fromStdString(m_id) + QLatin1Char(' ') + call;
    }

    QStringList* m_log;
    std::string m_id;
    std::string m_group;
    quint16 m_row = 0;
    quint16 m_column = 0;
    quint16 m_rowSpan = 1;
    quint16 m_columnSpan = 1;
};

} // namespace ZanTest
