#pragma once

#include "SettingsWidget.h"

namespace ZanSystem {
namespace Plot {

// The engine's page of the host's settings dialog: titled "Plot", with an
// empty tab widget; it has no settings of its own.
class SettingsWidgetImpl : public SettingsWidget
{
    Q_OBJECT
public:
    explicit SettingsWidgetImpl(QWidget* parent = nullptr);
    ~SettingsWidgetImpl() override;

public slots:
    void applyChanges() override;
    void reload() override;
    QLineEdit* validateInputs(QString& message) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Private;
    Private* m_d;
};

} // namespace Plot
} // namespace ZanSystem
