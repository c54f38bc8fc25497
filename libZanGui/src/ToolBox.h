#pragma once

#include <QWidget>

#include <string>

class QAction;

namespace ZanSystem {

class DocumentScene;
class RuntimeConfig;
class ToolBoxButton;
class ToolManager;

// The floating "Tool Box": one page of tool buttons per tool set of the
// runtime layout, the page chosen by the scene's view mode. It is a tool
// manager of its own.
class ToolBox : public QWidget
{
    Q_OBJECT
public:
    class PrivateImpl;

    explicit ToolBox(QWidget* parent = nullptr);
    ToolBox(const QByteArray& config, QWidget* parent = nullptr);
    ~ToolBox() override;

    ToolManager* toolManager() const;
    void setViewMode(const DocumentScene& scene);
    // The button of that tool in the current set, or null.
    ToolBoxButton* getButton(const std::string& id) const;
    // The first button of any set whose tool has that id, or null.
    ToolBoxButton* getToolBoxButton(const QString& id) const;
    void setToggleViewAction(QAction* action);
    PrivateImpl* impl() const { return m_impl; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void buttonClicked(QWidget* button);

private:
    void build(RuntimeConfig& config);

    PrivateImpl* m_impl = nullptr;
    QAction* m_toggleViewAction = nullptr;
};

} // namespace ZanSystem
