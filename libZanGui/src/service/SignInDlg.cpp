/*
 * Collects user name, password and server address for the share sign-in and returns them trimmed.
 * The address field stays hidden but still carries the value from setSrvAddress to srvAddress. Set
 * the property "locale_share" before calling setUsername, because it is read there and not watched
 * afterwards.
 */
#include "SignInDlg.h"

#include "ShareSettings.h"
#include "ui_SignInDlg.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

namespace ZanSystem {

SignInDlg::SignInDlg(QWidget* parent)
    : ZanDialog(parent)
    , m_ui(new Ui_SignInDlg)
{
    m_ui->setupUi(this);
    m_ui->passULiEd->setFocus();
    setWindowIcon(QIcon(QStringLiteral(":/images/appicon.png")));
    m_ui->srvULiEd->hide();
    m_ui->label_7->hide();
}

SignInDlg::~SignInDlg()
{
    delete m_ui;
}

QString SignInDlg::username() const
{
    return m_ui->userULiEd->text().trimmed();
}

QString SignInDlg::password() const
{
    return m_ui->passULiEd->text().trimmed();
}

QString SignInDlg::srvAddress() const
{
    return m_ui->srvULiEd->text().trimmed();
}

void SignInDlg::setUsername(const QString& name)
{
    if (property("locale_share").toBool()) {
        // Keeping empty parts turns an empty text into a list with one empty entry, so without
        // recent users the field is simply cleared.
        const QStringList names = name.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
        // The field is the completer's parent, so it deletes the old completer when another call
        // sets a new one.
        m_ui->userULiEd->setCompleter(new QCompleter(names, m_ui->userULiEd));
        if (!names.isEmpty())
            m_ui->userULiEd->setText(names.first());
        m_ui->buttonSignUp->show();
    } else {
        m_ui->buttonSignUp->hide();
        m_ui->userULiEd->setText(name);
    }
}

void SignInDlg::setPassword(const QString& password)
{
    m_ui->passULiEd->setText(password);
}

void SignInDlg::setSrvAddress(const QString& address)
{
    m_ui->srvULiEd->setText(address);
}

// Returns the first field that needs input, with the message in `error`, or null when both are
// filled. The tests use the trimmed text, so a password of blanks counts as missing.
QLineEdit* SignInDlg::doValidateInputs(QString& error)
{
    if (username().isEmpty()) {
        error = QCoreApplication::translate("ZanSystem::SignInDlg", "Please Enter User Name");
        return m_ui->userULiEd;
    }
    if (password().isEmpty()) {
        error = QCoreApplication::translate("ZanSystem::SignInDlg", "Please Enter Password");
        return m_ui->passULiEd;
    }
    return nullptr;
}

void SignInDlg::on_buttonSignUp_clicked()
{
    const QString address = ShareSettings::signUpUrl();
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl(address));
}

} // namespace ZanSystem
