#pragma once

#include <QString>
#include <QStringList>

namespace ZanSystem {

class MainWindow;

// The main window's open-share action: sign in when the program has no
// share user yet, pick a work in the open-share dialog and open it here or
// in a new instance of the program.
namespace ShareOpen {

void run(MainWindow* window);

// The recent share users, newest first.
QStringList recentUsers();
// Moves `name` to the front (exact match), keeping at most five.
void addRecentUser(const QString& name);

} // namespace ShareOpen
} // namespace ZanSystem
