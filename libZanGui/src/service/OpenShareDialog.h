/*
 * Lets the user pick a work on the share server and hands the choice back through const getters.
 * The slots are connected by their on_object_signal names, so renaming one, or its widget in the
 * form, drops the connection without a compile error.
 */
#pragma once

#include "ZanDialog.h"
#include "service/AbstractService.h"

#include <QScopedPointer>

class QListWidgetItem;
class QTableWidgetItem;

namespace ZanSystem {

// Browses the share server as the signed-in user (shares, stores, works)
// through a session of its own, and picks a work to open.
class OpenShareDialog : public ZanDialog
{
    Q_OBJECT
public:
    OpenShareDialog(QWidget* parent, int app, bool browseAll);
    ~OpenShareDialog() override;

    QString selectedFileId() const;
    QString selectedFileName() const;
    // Empty unless accept() created a marker; selectedFileId() then still names the pattern it was
    // made for.
    QString markerId() const;
    AbstractService::AuthInfo authInfo() const;

    QLineEdit* doValidateInputs(QString& error) override;
    void accept() override;

    struct OpenShareDialogUi;

private slots:
    void on_listUser_currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);
    void on_listUser_itemDoubleClicked(QListWidgetItem* item);
    void on_listShare_currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);
    void on_listStore_currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);
    void on_tableWork_itemDoubleClicked(QTableWidgetItem* item);
    void on_tableWork_itemClicked(QTableWidgetItem* item);
    void on_editSearch_textChanged(const QString& text);
    void on_buttonLock_clicked();
    void on_buttonNew_clicked();

private:
    // The type is incomplete here, so the destructor must stay in the .cpp.
    QScopedPointer<OpenShareDialogUi> m_ui;
};

} // namespace ZanSystem
