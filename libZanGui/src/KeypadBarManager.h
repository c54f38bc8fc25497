#pragma once

#include "AbstractKey.h"

#include <QList>
#include <QObject>

#include <string>

class QAbstractButton;
class QAction;
class QMainWindow;
class QToolBar;

namespace ZanSystem {

class DocumentScene;
class KeypadManager;
class RuntimeConfig;

// The keypad bars of a main window, from the "keypad" elements of the
// runtime layout; a triggered key button selects its key.
class KeypadBarManager : public QObject
{
    Q_OBJECT
public:
    class PrivateData;

    explicit KeypadBarManager(QMainWindow* mainWindow);
    KeypadBarManager(const QByteArray& layout, QMainWindow* mainWindow);
    ~KeypadBarManager() override;

    KeypadManager* keypadManager();
    QList<QToolBar*> toolBars() const;
    QList<QAction*> toggleViewActions() const;
    void updateVisibility(const DocumentScene* scene);
    void enabledKeypadBar(const DocumentScene* scene, bool enabled);
    QAbstractButton* getButton(const std::string& id) const;
    void removeAllToolbars();

signals:
    void keySelected(ZanSystem::AbstractKeyPtr tool);

private slots:
    void onKeypadBarVisibilityChanged(bool visible);
    void onKeypadSelected(QAction* action);

private:
    void build(RuntimeConfig& config, QMainWindow* mainWindow);

    PrivateData* d;
};

} // namespace ZanSystem
