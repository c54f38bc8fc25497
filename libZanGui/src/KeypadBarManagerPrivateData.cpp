/*
 * Turns the "keypad" elements of the layout into toolbars and fills the action group that their
 * key actions share. For each "key" element load() resolves the key, registers it with the manager
 * part of this object if it was just created, and then reuses the action of that id or makes a new
 * one with an icon from keyIcon(). The id kept as action data links an action back to its key.
 */
#include "KeypadBarManagerPrivateData.h"

#include "LayoutModules.h"

#include "RuntimeConfig.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMainWindow>
#include <QPixmap>
#include <QToolBar>

namespace ZanSystem {

namespace {
const QSize kPlainKeySize(22, 22); // px: used as it is

// The tag brings its own closing dot, as completeSuffix() has none: "icons/turn.png" with "_down."
// becomes "icons/turn_down.png".
QString sibling(const QFileInfo& info, const char* tag)
{
    return info.dir().path() + QLatin1Char('/') + info.baseName() + QLatin1String(tag) + info.completeSuffix();
}

QString barTitle()
{
    const QString keypad = QCoreApplication::translate("ZanSystem::KeypadManager", "Keypad");
    return keypad == QLatin1String("keypad") ? QCoreApplication::translate("ZanSystem::KeypadManager", "keypad")
                                             : keypad;
}
} // namespace

// The manager part starts without a parent and gets one in build(). The action group belongs to
// the owner instead, so it outlives this object when the owner deletes it.
KeypadBarManager::PrivateData::PrivateData(KeypadBarManager* owner)
    : KeypadManager(nullptr), m_actionGroup(new QActionGroup(owner))
{
}

KeypadBarManager::PrivateData::~PrivateData() = default;

// Collects up to three images: the normal one, a "_down" one for the On state and a "_hover" one
// for the Active mode. A 24 x 24 "turn.png" is not used itself; the lookup goes to
// "turn32X32.png", "turn_down32X32.png" and "turn_hover32X32.png". An unreadable image has size 0
// x 0 and takes the same path. If nothing is found the icon is null.
QIcon KeypadBarManager::PrivateData::keyIcon(const QString& path)
{
    if (path.isEmpty())
        return QIcon();
    const QPixmap image(path);
    const QFileInfo info(path);
    const char* down = "_down.";
    const char* hover = "_hover.";
    QIcon icon;
    if (image.size() == kPlainKeySize) {
        icon.addPixmap(image, QIcon::Normal, QIcon::Off);
    } else {
        const QPixmap large(sibling(info, "32X32."));
        if (!large.isNull())
            icon.addPixmap(large, QIcon::Normal, QIcon::Off);
        down = "_down32X32.";
        hover = "_hover32X32.";
    }
    // A missing large image still leaves its siblings to make the button.
    if (QFileInfo::exists(sibling(info, down)))
        icon.addFile(sibling(info, down), image.size(), QIcon::Normal, QIcon::On);
    if (QFileInfo::exists(sibling(info, hover)))
        icon.addFile(sibling(info, hover), image.size(), QIcon::Active, QIcon::Off);
    return icon;
}

void KeypadBarManager::PrivateData::load(RuntimeConfig& config, QMainWindow* mainWindow)
{
    int counter = 1;
    for (QDomElement bar = config.documentElement().firstChildElement(QStringLiteral("keypad")); !bar.isNull();
         bar = bar.nextSiblingElement(QStringLiteral("keypad")), ++counter) {
        QToolBar* toolBar = LayoutModules::createBar(bar, counter, barTitle(), mainWindow);
        KeypadBarInfo info{toolBar, LayoutModules::mode(bar, 0), true};
        for (QDomElement item = bar.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
            if (item.tagName() == QLatin1String("separator")) {
                toolBar->addSeparator();
                continue;
            }
            if (item.tagName() != QLatin1String("key"))
                continue;
            bool created = false;
            AbstractKeyPtr key = LayoutModules::resolveKey(config, item, this, std::string(), &created);
            if (!key)
                continue;
            if (created)
                KeypadManager::addKey(key);
            // A key listed twice shares one action, so its enabled and visible state is the same
            // in each bar.
            if (QAction* shared = findAction(key->id())) {
                toolBar->addAction(shared);
                continue;
            }
            const QIcon icon = keyIcon(key->iconPath());
            // A key without an icon gets no button, but if it was created here it stays registered
            // and can still answer its key codes.
            if (icon.isNull())
                continue;
            auto* action = new QAction(icon, key->toolTip(), m_actionGroup);
            action->setToolTip(key->toolTip());
            // findAction() and onKeypadSelected() depend on this id.
            action->setData(QByteArray::fromStdString(key->id()));
            QObject::connect(key.get(), &AbstractKey::setEnabled, action, &QAction::setEnabled);
            QObject::connect(key.get(), &AbstractKey::setVisible, action, &QAction::setVisible);
            toolBar->addAction(action);
        }
        LayoutModules::addBar(bar, toolBar, mainWindow);
        m_toolBarInfos.append(info);
    }
}

QAction* KeypadBarManager::PrivateData::findAction(const std::string& id) const
{
    return LayoutModules::findAction(m_actionGroup, id);
}

void KeypadBarManager::PrivateData::updateKeypadBarVisibility(const ViewFilter*, bool)
{
    // Keypad bars follow the user's choice only, in every view.
    for (const KeypadBarInfo& info : m_toolBarInfos) {
        info.toolBar->setVisible(info.visible);
        info.toolBar->toggleViewAction()->setEnabled(true);
    }
}

} // namespace ZanSystem
