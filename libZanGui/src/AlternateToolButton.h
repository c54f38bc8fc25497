#pragma once

#include "ToolBoxButton.h"

#include "QListEx.h"

#include <QPixmap>
#include <QTimer>

#include <vector>

class QFrame;
class QSignalMapper;

namespace ZanSystem {

// One place of the tool box for a group of alternate tools: shows the
// current one; a 200 ms hold or a right click opens a row of the others.
class AlternateToolButton : public ToolBoxButton
{
    Q_OBJECT
public:
    static constexpr int kHoldTime = 200; // ms
    // Buttons this close to their parent's left edge open leftwards.
    static constexpr int kLeftEdge = 9; // px

    AlternateToolButton(QWidget* parent, const std::vector<boost::shared_ptr<AbstractTool>>& tools,
                        QListEx<ToolBoxButton*>* buttons, bool checkable);

    virtual void addButton(boost::shared_ptr<AbstractTool> tool, QListEx<ToolBoxButton*>* buttons);
    void setActiveTool(boost::shared_ptr<AbstractTool> tool);
    void adjustPopupState();

    QFrame* popup() const { return m_popup; }
    // -1 marker at the bottom left (mirrored), 1 bottom right, 0 before the first paint.
    int markerSide() const { return m_markerSide; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void pressedAndHold();
    void buttonPressed(QWidget* widget);

private:
    void addPopupButton(boost::shared_ptr<AbstractTool> tool, QListEx<ToolBoxButton*>* buttons, bool first,
                        bool fromGroup);
    QList<ToolBoxButton*> popupButtons() const;

    QPixmap m_marker;
    QTimer m_holdTimer;
    QFrame* m_popup = nullptr;
    QSignalMapper* m_mapper = nullptr;
    bool m_checkable;
    int m_markerSide = 0;
};

} // namespace ZanSystem
