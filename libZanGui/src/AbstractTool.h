#pragma once

#include <QCursor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <string>
#include <vector>

class QMouseEvent;
class QWheelEvent;

namespace ZanSystem {

class DocumentView;

// One interactive mode of the document view. Held through
// boost::shared_ptr by its makers, the tool managers and the buttons.
class AbstractTool : public QObject
{
    Q_OBJECT
public:
    AbstractTool();
    ~AbstractTool() override;

    virtual std::string id() const = 0;
    virtual QString iconPath() = 0;
    virtual QString toolTip() = 0;
    virtual std::vector<unsigned> holdKeys() = 0;
    virtual void activate() = 0;
    // Shows the instruction line of the current step at level 3.
    virtual void showInstructions(DocumentView* view);
    virtual void playMovie(const QUrl& url) = 0;
    virtual void deactivate() = 0;
    virtual void mousePressEvent(DocumentView* view, QMouseEvent* event) = 0;
    virtual bool mousePressEvent(short x, short y, QMouseEvent* event);
    virtual void mouseReleaseEvent(DocumentView* view, QMouseEvent* event) = 0;
    virtual void mouseMoveEvent(DocumentView* view, QMouseEvent* event) = 0;
    virtual void mouseDoubleClickEvent(DocumentView* view, QMouseEvent* event) = 0;
    virtual void cursor(QCursor& cursor) const = 0;
    virtual bool handleKey(bool pressed, unsigned key) = 0;
    virtual bool wheelEvent(DocumentView* view, QWheelEvent* event) = 0;
    virtual bool isBusy() = 0;
    virtual bool isSelectable() = 0;
    virtual std::vector<unsigned> keyCodes() = 0;
    // Kept for the modules built against this interface; nothing calls it.
    virtual void reservedOperation() = 0;

public slots:
    virtual void onDialogFinished(int result);
    virtual void onDialogValueChanged();
    virtual void httpReadyRead();
    virtual void httpFinished();

public:
    // One line per step of the tool's interaction.
    virtual QStringList instructions() const;

signals:
    void urlSignal(QString str);

protected:
    int m_step = 0;
};

} // namespace ZanSystem
