#pragma once

#include "InfoBox.h"

#include <QString>
#include <QVector>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace ZanSystem {

// The status bar's read-outs. Items share labels; while several items of
// one label are shown, the one with the higher flag owns it.
class InfoStatus : public QWidget, public InfoBox
{
    Q_OBJECT
public:
    explicit InfoStatus(QWidget* parent = nullptr);
    ~InfoStatus() override;

    void setMousePos(const GeoPoint2D& pos) override;
    void showItem(ItemFlag item, double value, bool isLength) override;
    void showItem(ItemFlag item, int value) override;
    void showItem(ItemFlag item, const QString& text) override;
    void clearItem(ItemFlag item);
    void clearItems(QFlags<ItemFlag> items) override;

    QLabel* label(int index) const { return m_labels.value(index); }
    QProgressBar* progressBar() const { return m_progressBar; }

protected:
    void changeEvent(QEvent* event) override;

private:
    quint32 m_shownItems;
    QVector<QLabel*> m_labels;
    QVector<QString> m_texts;
    QProgressBar* m_progressBar;
};

} // namespace ZanSystem
