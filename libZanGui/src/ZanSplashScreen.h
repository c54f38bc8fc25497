#pragma once

#include <QSplashScreen>

namespace ZanSystem {

// The start-up picture with the product name and build number; it stays on
// top and closes itself after m_displayTime.
class ZanSplashScreen : public QSplashScreen
{
    Q_OBJECT
public:
    explicit ZanSplashScreen(QWidget* parent = nullptr);
    ZanSplashScreen(QWidget* parent, const QPixmap& pixmap, Qt::WindowFlags flags);

    // Paints the product information; only the widget's width is used.
    static void drawProductInfo(QWidget* widget, QPainter* painter);

    int m_displayTime; // ms from show() to close

public slots:
    void show();

protected:
    void drawContents(QPainter* painter) override;
};

} // namespace ZanSystem
