#pragma once

#include <QString>
#include <QStringList>

namespace ZanSystem {

// Starts the outside updater that sits in the program's folder.
class ZanAutoUpdate
{
public:
    // Starts it detached; `check` asks it for the check the user wants to
    // see. True when the process could be started.
    static bool exec(const QString& build, const QString& language, bool check);
    // The updater's arguments, in the order it reads them.
    static QStringList arguments(const QString& build, const QString& language, bool check);
    // The updater's program path.
    static QString program();
    // Settings file of the updater's reports, and the key of this program.
    static QString reportApplication();
    static QString reportKey();
    // Key under which a running updater listens for "cancel".
    static QString cancelKey();
};

} // namespace ZanSystem
