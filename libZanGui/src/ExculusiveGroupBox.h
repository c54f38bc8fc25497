#pragma once

#include <QGroupBox>
#include <QList>

namespace ZanSystem {

// A checkable group box that acts as one radio button among the checkable
// group boxes under the same parent.
class ExculusiveGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit ExculusiveGroupBox(QWidget* parent = nullptr);

    QList<QGroupBox*> queryGroupList() const;
    QGroupBox* queryCheckedButton() const;

public slots:
    void notifyChecked(bool checked);
};

} // namespace ZanSystem
