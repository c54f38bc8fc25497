/*
 * Makes the checkable group boxes under one parent act like radio buttons: clicking one unchecks
 * another that was checked, and clicking the checked one leaves it checked. It listens to clicked,
 * which setChecked does not emit, so these corrections never call notifyChecked again.
 */
#include "ExculusiveGroupBox.h"

namespace ZanSystem {

ExculusiveGroupBox::ExculusiveGroupBox(QWidget* parent) : QGroupBox(parent)
{
    connect(this, &QGroupBox::clicked, this, &ExculusiveGroupBox::notifyChecked);
}

QList<QGroupBox*> ExculusiveGroupBox::queryGroupList() const
{
    QList<QGroupBox*> group;
    const QWidget* parent = parentWidget();
    if (!parent)
        return group;
    // The search is recursive, so boxes nested deeper below the parent belong to the group too.
    for (QGroupBox* box : parent->findChildren<QGroupBox*>())
        if (box->isCheckable())
            group.append(box);
    return group;
}

QGroupBox* ExculusiveGroupBox::queryCheckedButton() const
{
    const QList<QGroupBox*> group = queryGroupList();
    if (group.size() == 1)
        return nullptr;
    for (QGroupBox* box : group)
        if (box != this && box->isChecked())
            return box;
    return isChecked() ? const_cast<ExculusiveGroupBox*>(this) : nullptr;
}

void ExculusiveGroupBox::notifyChecked(bool checked)
{
    if (!checked) {
        setChecked(true);
        return;
    }
    for (QGroupBox* box : queryGroupList()) {
        if (box != this && box->isChecked()) {
            box->setChecked(false);
            return;
        }
    }
}

} // namespace ZanSystem
