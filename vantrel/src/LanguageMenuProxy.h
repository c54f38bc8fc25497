#pragma once

#include <QMap>
#include <QObject>
#include <QString>

class QAction;
class QMenu;

namespace ZanSystem {
namespace Vantrel {

// Fills the language menu from the core's languages and keeps one entry checked.
class LanguageMenuProxy : public QObject
{
    Q_OBJECT
public:
    static LanguageMenuProxy* create(QMenu* menu);

    QAction* action(const QString& code) const { return m_actions.value(code); }

public slots:
    void itemSelected(const QString& code);

private:
    explicit LanguageMenuProxy(QMenu* menu);

    QMap<QString, QAction*> m_actions;
};

} // namespace Vantrel
} // namespace ZanSystem
