#pragma once

#include <QDialog>

class Ui_StopServiceConfirmDialog;

namespace ZanSystem {
namespace Vantrel {

// Asks what becomes of the waiting jobs when the service stops.
class StopServiceConfirmDialog : public QDialog
{
    Q_OBJECT
public:
    enum Decision {
        KeepListening = 0,
        StopListening = 1,
        StopListeningAndCancelJobs = 2
    };

    explicit StopServiceConfirmDialog(QWidget* parent = nullptr);
    ~StopServiceConfirmDialog() override;

    int userDecision() const { return m_userDecision; }

private slots:
    void on_pbCancel_clicked();
    void on_pbStopListening_clicked();
    void on_pbStopListeningNCancelJobs_clicked();

private:
    void decide(int decision);

    Ui_StopServiceConfirmDialog* m_ui;
    int m_userDecision = KeepListening;
};

} // namespace Vantrel
} // namespace ZanSystem
