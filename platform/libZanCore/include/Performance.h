#pragma once

#include <QHash>
#include <QString>

class QMenuBar;

namespace ZanSystem {

// Process-wide performance record; holds the mark that start-up is done.
class Performance
{
public:
    // The one record of the process; never null in this core.
    static Performance* instance();

    bool startUpMarked() const;
    // Once set, the mark stays set for the rest of the process.
    void markStartUp();
    // Only for test harnesses that run several start-ups in one process.
    void clearStartUpMarkForTests();

    // A new menu bar (the caller owns it) built from the running program's
    // menu configuration, the resource kMenuConfig; null without one. Menus
    // and actions carry the configuration's names as object names; the core
    // makes "action_Quit" close the program's windows.
    QMenuBar* getMenuBar() const;
    static const char* const kMenuConfig;

    // Switches of the running program, "foldWatcherEnabled" among them: the
    // value set in this process, else the one stored in the group
    // "performance" of the default settings, else false.
    bool getBool(const QString& name) const;
    void setBool(const QString& name, bool value);
    static const char* const kFoldWatcherEnabled;

private:
    Performance() = default;
    bool m_startUpMarked = false;
    QHash<QString, bool> m_switches;
};

} // namespace ZanSystem
