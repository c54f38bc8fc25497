#pragma once

#include <QList>
#include <QObject>

#include <string>

class QAbstractButton;
class QAction;
class QMainWindow;
class QToolBar;

namespace ZanSystem {

class DocumentScene;
class ToolManager;

// The tool bars of a main window, from the "toolbar" elements of the
// runtime layout; shown by the scene's view mode and the user's choice.
class ToolBarManager : public QObject
{
    Q_OBJECT
public:
    class PrivateData;

    explicit ToolBarManager(QMainWindow* mainWindow);
    ToolBarManager(const QByteArray& layout, QMainWindow* mainWindow);
    ~ToolBarManager() override;

    ToolManager* toolManager();
    QList<QToolBar*> toolBars() const;
    QList<QAction*> toggleViewActions() const;
    void updateVisibility(const DocumentScene* scene);
    void enabledToolBar(const DocumentScene* scene, bool enabled);
    QAbstractButton* getButton(const std::string& id) const;
    void removeAllToolbars();

private slots:
    void onToolBarVisibilityChanged(bool visible);
    void onToolSelected(QAction* action);

private:
    void build(class RuntimeConfig& config, QMainWindow* mainWindow);

    PrivateData* d;
};

} // namespace ZanSystem
