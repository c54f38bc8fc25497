#pragma once

#include <QWidget>

class QLineEdit;

namespace ZanSystem {

struct LengthUnit;
class ZanValidatorBase;

// Base of a page of the suite's settings dialog.
class SettingsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsWidget(QWidget* parent = nullptr);
    ~SettingsWidget() override;

    virtual void applyChanges() = 0;
    virtual void reload() = 0;
    // The first invalid numeric edit, or null; marking it is the host's.
    virtual QLineEdit* validateInputs(QString& message);
    virtual void updateUnit(const LengthUnit& from, const LengthUnit& to);

    // Call after reload(), so that filling the editors signals nothing.
    void connectModifiedSignals();
    bool isValidNumber(const QString& text, const ZanValidatorBase& validator, QString& message) const;

signals:
    void modified();
};

} // namespace ZanSystem
