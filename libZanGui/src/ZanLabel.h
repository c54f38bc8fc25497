#pragma once

#include <QLabel>

namespace ZanSystem {

// One-line rich-text label that shortens its text with "..." to its width;
// on resize it shortens its tool tip (the full text) again.
class ZanLabel : public QLabel
{
    Q_OBJECT
public:
    ZanLabel();

    virtual void setText(const QString& text);

public slots:
    virtual void telescopic(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace ZanSystem
