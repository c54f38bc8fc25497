#pragma once

#include "ZanDialog.h"

class Ui_SignInDlg;

namespace ZanSystem {

// The share sign-in: user name, password and (hidden) server address. With
// the property "locale_share" set, the user field offers recent names.
class SignInDlg : public ZanDialog
{
    Q_OBJECT
public:
    explicit SignInDlg(QWidget* parent);
    ~SignInDlg() override;

    QString username() const;
    QString password() const;
    QString srvAddress() const;
    // In list mode `name` holds names separated by line feeds, newest first.
    void setUsername(const QString& name);
    void setPassword(const QString& password);
    void setSrvAddress(const QString& address);

    QLineEdit* doValidateInputs(QString& error) override;

private slots:
    void on_buttonSignUp_clicked();

private:
    Ui_SignInDlg* m_ui;
};

} // namespace ZanSystem
