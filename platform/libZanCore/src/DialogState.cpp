/*
 * Saves and restores the geometry of dialogs in QSettings. Both directions build their key with
 * geometryKey(), so a dialog must have the same name at both times.
 */
#include "DialogState.h"

#include <QByteArray>
#include <QDialog>
#include <QSettings>

namespace ZanSystem {

namespace {

const char* const _DIALOG_STATE_GEOMETRY = "dialog_state/%1/geometry";

QString geometryKey(const QDialog& dialog)
{
    // Without an object name the class name is used, so unnamed dialogs of one class share an
    // entry. A dialog named "Export" is kept under "dialog_state/Export/geometry".
    const QString name = dialog.objectName().isEmpty() ? QString::fromLatin1(dialog.metaObject()->className())
                                                       : dialog.objectName();
    return QString::fromLatin1(_DIALOG_STATE_GEOMETRY).arg(name);
}

} // namespace

DialogState* DialogState::instance()
{
    static DialogState state;
    return &state;
}

bool DialogState::restorePreviousState(QDialog& dialog)
{
    const QByteArray geometry = QSettings().value(geometryKey(dialog)).toByteArray();
    // An empty array means that nothing was saved yet.
    return !geometry.isEmpty() && dialog.restoreGeometry(geometry);
}

bool DialogState::saveState(const QDialog& dialog, bool immediately)
{
    QSettings settings;
    settings.setValue(geometryKey(dialog), dialog.saveGeometry());
    // Without this, QSettings writes at a later time of its own, after the status below was read.
    if (immediately)
        settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace ZanSystem
