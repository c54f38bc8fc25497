/*
 * Fills a menu with one checkable entry per language the application offers and switches the
 * language when an entry is triggered. A signal mapper turns each entry's trigger into its
 * language code and passes that to itemSelected. The saved setting decides which entry starts
 * checked, and the code-to-action map lets a later choice move the check mark.
 */
#include "LanguageMenuProxy.h"

#include "ZanCoreApplication.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QSignalMapper>

namespace ZanSystem {
namespace Vantrel {

namespace {
const char* const kLanguageKey = "language";

QString currentCode()
{
    return QSettings().value(QLatin1String(kLanguageKey)).toString();
}
} // namespace

LanguageMenuProxy::LanguageMenuProxy(QMenu* menu)
    : QObject(menu)
{
}

LanguageMenuProxy* LanguageMenuProxy::create(QMenu* menu)
{
    // Owned by the menu, as the mapper is by the proxy, so the caller need not delete either.
    LanguageMenuProxy* proxy = new LanguageMenuProxy(menu);
    QSignalMapper* mapper = new QSignalMapper(proxy);
    connect(mapper, QOverload<const QString&>::of(&QSignalMapper::mapped), proxy, &LanguageMenuProxy::itemSelected);

    const QString current = currentCode();
    const QString autoName = tr("<Auto>");
    ZanCoreApplication* app = ZanCoreApplication::instance();
    const QList<QPair<QString, QString>> languages = app ? app->availableLanguages() : QList<QPair<QString, QString>>();
    QAction* autoAction = nullptr;
    bool matched = false;
    for (const QPair<QString, QString>& language : languages) {
        QAction* action = new QAction(language.second, menu);
        action->setObjectName(QStringLiteral("language") + language.second);
        action->setCheckable(true);
        action->setChecked(false);
        menu->addAction(action);
        // Connected to triggered, not toggled: the setChecked calls here and in itemSelected then
        // do not start another selection.
        connect(action, &QAction::triggered, mapper, QOverload<>::of(&QSignalMapper::map));
        mapper->setMapping(action, language.first);
        if (language.first == current) {
            action->setChecked(true);
            matched = true;
        }
        if (language.second == autoName)
            autoAction = action;
        proxy->m_actions.insert(language.first, action);
    }
    // A saved code that matches no entry falls back to the one whose display name equals the
    // translated "<Auto>", if there is one.
    if (!matched && autoAction)
        autoAction->setChecked(true);
    return proxy;
}

void LanguageMenuProxy::itemSelected(const QString& code)
{
    // Read before setLanguage, so it still names the previous entry if that call changes the
    // setting.
    const QString current = currentCode();
    if (code != current) {
        if (ZanCoreApplication* app = ZanCoreApplication::instance())
            app->setLanguage(code, true);
    }
    // Uncheck first, then check: a click on the current entry makes Qt toggle it off, and with
    // both codes equal the second step leaves it checked.
    if (QAction* old = m_actions.value(current))
        old->setChecked(false);
    if (QAction* chosen = m_actions.value(code))
        chosen->setChecked(true);
}

} // namespace Vantrel
} // namespace ZanSystem
