#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <tuple>

class QMenu;
class QTreeWidgetItem;

namespace Ui {
class AutoRecovery;
}

namespace ZanSystem {

class AutoRecoveryTreeWidget;

// Lists the documents that earlier runs of this program left auto-saved,
// and reopens or deletes their copies.
class AutoRecoveryWidget : public QWidget
{
    Q_OBJECT
public:
    // Newest copy's absolute path, the document's file name, "doc_path".
    typedef std::tuple<QString, QString, QString> RecoveryInfo;

    explicit AutoRecoveryWidget(QWidget* parent = nullptr);
    ~AutoRecoveryWidget() override;

    void updateTreeContent();
    void updateContent();
    // Keeps only the first entry of `file` (empty: a never-saved document).
    void updateContent(const QString& file);
    bool haveFilesToRecover() const;
    bool haseFileToRecover(const QString& file) const;
    void removeAutoSave(const QString& copyPath);
    bool removeRecoveryInfo(const QString& copyPath);
    void recoveryFile(const QString& copyPath);
    void findAutoSaveFile(const QString& folder);
    void checkAutoSaveFolder();
    void synchronizeLayerItem(QTreeWidgetItem* parent, const QString& copyPath);
    AutoRecoveryTreeWidget* treeWidget() const;
    void updateActionsState();
    const QList<RecoveryInfo>& infos() const { return m_infos; }

    // The panel in a dock of the application's main window, or null.
    static AutoRecoveryWidget* getAutoRecoveryWidget();

    // Sets the menu actions' texts again, translated.
    virtual void updateAction();

protected slots:
    virtual void on_treeAutoRecovery_itemSelectionChanged();
    virtual void on_treeAutoRecovery_itemDoubleClicked(QTreeWidgetItem* item);
    virtual void on_buttonDelete_clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    int matchingEntry(const QString& file) const;
    void hideDockWhenEmpty();

    Ui::AutoRecovery* m_ui;
    QList<RecoveryInfo> m_infos;
    QMenu* m_menu;
    QAction* m_actionRemoveAll;
    QAction* m_actionRecoverAll;
};

} // namespace ZanSystem
