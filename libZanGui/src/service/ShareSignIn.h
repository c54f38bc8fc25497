#pragma once

#include <QString>
#include <QStringList>

namespace ZanSystem {

class MainWindow;

// The share sign-in of a program started on a shared work: with the start
// password, the stored credentials or the sign-in dialog.
namespace ShareSignIn {

// True when the share service took a login; `work` then holds the "work" item.
bool signIn(MainWindow* window, const QStringList& args, QString& work);
// Reports an exception caught at the edge of a slot (null: not a standard one).
void showException(const std::exception* e);

} // namespace ShareSignIn
} // namespace ZanSystem
