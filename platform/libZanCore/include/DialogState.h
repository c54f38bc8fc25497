#pragma once

class QDialog;

namespace ZanSystem {

// Remembers dialogs' geometry between runs, in the user's settings under
// "dialog_state/<name>/geometry" (the object name, else the class name).
class DialogState
{
public:
    static DialogState* instance();

    // False when no state was stored or it could not be applied.
    bool restorePreviousState(QDialog& dialog);
    // With `immediately` the settings are written to disk at once.
    bool saveState(const QDialog& dialog, bool immediately);

private:
    DialogState() = default;
};

} // namespace ZanSystem
