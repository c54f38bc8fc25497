/*
 * One process-wide object for feature switches, the menu bar and a start-up mark. A switch set
 * with setBool() lives in memory and wins over the stored setting, which is only read here.
 * getMenuBar() builds a new bar from an XML resource on each call, with readMenus() descending
 * through the nested menus.
 */
#include "Performance.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QXmlStreamReader>
#include <QtDebug>

#include <memory>

namespace ZanSystem {

const char* const Performance::kMenuConfig = ":/config/menubar.xml";
const char* const Performance::kFoldWatcherEnabled = "foldWatcherEnabled";

bool Performance::getBool(const QString& name) const
{
    // Looks for the entry, not its value, so that a switch set to false still overrides a stored
    // true.
    const auto set = m_switches.constFind(name);
    if (set != m_switches.constEnd())
        return set.value();
    return QSettings().value(QStringLiteral("performance/") + name, false).toBool();
}

void Performance::setBool(const QString& name, bool value)
{
    m_switches.insert(name, value);
}

namespace {

const QString kQuitAction = QStringLiteral("action_Quit");

// <menubar><menu name=".."><action name=".." checkable="true"/><separator/>
// <menu ..>..</menu></menu></menubar>; false on a malformed file.
bool readMenus(QXmlStreamReader& xml, QWidget* parent, QMenuBar* bar, QMenu* menu)
{
    // Each pass must consume its element up to the end tag: the recursion does so for a menu,
    // skipCurrentElement() for the others. The loop ends at the parent's end tag but also on a
    // parse error, hence the check after it.
    while (xml.readNextStartElement()) {
        const QString name = xml.attributes().value(QLatin1String("name")).toString();
        if (xml.name() == QLatin1String("menu")) {
            QMenu* child = new QMenu(parent);
            child->setObjectName(name);
            child->setTitle(name);
            // Only the outermost call has a bar, and its menu is null. An action or separator
            // directly below the menubar element therefore ends in the error branch.
            if (bar)
                bar->addMenu(child);
            else
                menu->addMenu(child);
            if (!readMenus(xml, child, nullptr, child))
                return false;
        } else if (xml.name() == QLatin1String("action") && menu) {
            QAction* action = new QAction(name, menu);
            // The name serves as the label and as the object name by which the action can be
            // found.
            action->setObjectName(name);
            action->setCheckable(xml.attributes().value(QLatin1String("checkable")) == QLatin1String("true"));
            menu->addAction(action);
            // Closing the windows lets each of them refuse in its close event, which a direct quit
            // would not.
            if (name == kQuitAction)
                QObject::connect(action, &QAction::triggered, qApp, &QApplication::closeAllWindows);
            xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("separator") && menu) {
            menu->addSeparator();
            xml.skipCurrentElement();
        } else {
            xml.raiseError(QStringLiteral("unexpected element %1").arg(xml.name().toString()));
            return false;
        }
    }
    return !xml.hasError();
}

} // namespace

QMenuBar* Performance::getMenuBar() const
{
    QFile file(QString::fromLatin1(kMenuConfig));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QXmlStreamReader xml(&file);
    // The menus are children of the bar, so a malformed file discards everything built so far
    // along with it.
    std::unique_ptr<QMenuBar> bar(new QMenuBar);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("menubar")
        || !readMenus(xml, bar.get(), bar.get(), nullptr)) {
        qWarning() << "menu configuration" << kMenuConfig << "is malformed:" << xml.errorString();
        return nullptr;
    }
    // The caller owns the bar from here on.
    return bar.release();
}

Performance* Performance::instance()
{
    static Performance performance;
    return &performance;
}

bool Performance::startUpMarked() const
{
    return m_startUpMarked;
}

void Performance::markStartUp()
{
    m_startUpMarked = true;
}

void Performance::clearStartUpMarkForTests()
{
    m_startUpMarked = false;
}

} // namespace ZanSystem
