#pragma once

#include <QWidget>

namespace ZanSystem {

// The piece where the two rulers meet; all corners share one picture.
class DocRulerCorner : public QWidget
{
public:
    explicit DocRulerCorner(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ZanSystem
