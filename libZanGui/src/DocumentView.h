#pragma once

#include <QGraphicsView>

namespace ZanSystem {

// The graphics view of a document; the document view subsystem grows it.
class DocumentView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit DocumentView(QWidget* parent = nullptr);

    // Redraws the view and its scene.
    virtual void refreshAll();
    // Whether the document shows a selection.
    virtual bool hasSelection() const;
};

} // namespace ZanSystem
