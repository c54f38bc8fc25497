#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QList>
#include <QSpinBox>
#include <QString>

namespace ZanSystem {

class ZanValidatorBase;

// The number check that the dialog and settings-page bases share; each
// base hands in its messages, translated in its own context.
class InputCheck
{
public:
    struct Messages
    {
        QString notValid;
        QString negative;
        QString nullOrNegative;
        QString outOfRange; // %1 lower, %2 upper bound
    };

    static constexpr double kRangeTolerance = 2.220446049250313e-16;
    static constexpr double kRangeTop = 2147483647.0;

    // Line edits below `root`, each child before its own children.
    static QList<QLineEdit*> lineEdits(const QObject* root);
    static bool isValidNumber(const QString& text, const ZanValidatorBase& validator, QString& message,
                              const Messages& messages, bool rejectGroupSeparators);
    // The first visible, enabled edit with a system validator that fails.
    static QLineEdit* firstInvalidEdit(const QObject* root, QString& message, const Messages& messages,
                                       bool rejectGroupSeparators);

    // Every editor below `root` now present signals `signal` of `receiver`.
    template <class Receiver>
    static void connectModified(QObject* root, Receiver* receiver, void (Receiver::*signal)())
    {
        for (QComboBox* w : root->findChildren<QComboBox*>())
            QObject::connect(w, QOverload<int>::of(&QComboBox::activated), receiver, signal);
        for (QLineEdit* w : root->findChildren<QLineEdit*>())
            QObject::connect(w, &QLineEdit::textEdited, receiver, signal);
        for (QAbstractButton* w : root->findChildren<QAbstractButton*>())
            QObject::connect(w, &QAbstractButton::toggled, receiver, signal);
        for (QSpinBox* w : root->findChildren<QSpinBox*>())
            QObject::connect(w, QOverload<int>::of(&QSpinBox::valueChanged), receiver, signal);
        for (QDoubleSpinBox* w : root->findChildren<QDoubleSpinBox*>())
            QObject::connect(w, QOverload<double>::of(&QDoubleSpinBox::valueChanged), receiver, signal);
        for (QGroupBox* w : root->findChildren<QGroupBox*>())
            if (w->isCheckable())
                QObject::connect(w, &QGroupBox::toggled, receiver, signal);
    }
};

} // namespace ZanSystem
