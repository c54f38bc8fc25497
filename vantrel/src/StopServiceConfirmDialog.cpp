/*
 * Turns a click on one of three buttons into a decision that closes the dialog and can still be
 * read afterwards.
 */
#include "StopServiceConfirmDialog.h"

#include "ui_StopServiceConfirmDialog.h"

namespace ZanSystem {
namespace Vantrel {

StopServiceConfirmDialog::StopServiceConfirmDialog(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui_StopServiceConfirmDialog)
{
    m_ui->setupUi(this);
}

StopServiceConfirmDialog::~StopServiceConfirmDialog()
{
    delete m_ui;
}

void StopServiceConfirmDialog::decide(int decision)
{
    // Stored before done(), which emits finished(): a slot on that signal can already read
    // userDecision().
    m_userDecision = decision;
    done(decision);
}

void StopServiceConfirmDialog::on_pbCancel_clicked()
{
    decide(KeepListening);
}

void StopServiceConfirmDialog::on_pbStopListening_clicked()
{
    decide(StopListening);
}

void StopServiceConfirmDialog::on_pbStopListeningNCancelJobs_clicked()
{
    decide(StopListeningAndCancelJobs);
}

} // namespace Vantrel
} // namespace ZanSystem
