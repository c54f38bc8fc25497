#pragma once

#include <QDialog>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class Ui_ConnSettingsDialog;

namespace ZanSystem {
namespace Vantrel {

// Edits the service's connection settings and shows the workstation's
// address: the public one when a look-up service is configured and
// answers, else the local interfaces' one.
class ConnSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // What the address fall-back needs to know of one network interface.
    struct InterfaceEntry
    {
        bool isValid = false;
        bool isLoopback = false;
        QString hardwareAddress;
        QList<QHostAddress> addresses;
    };

    // Settings (group "conn_settings") of the two outside addresses; empty
    // (the default) keeps the look-up off and the link hidden.
    static const char* const kLookupUrlKey;
    static const char* const kCheckPageKey;

    explicit ConnSettingsDialog(QWidget* parent = nullptr);
    ~ConnSettingsDialog() override;

    void setListeningPort(quint16 port);
    // The field as a decimal number; ok false unless it lies in 1 .. 65535.
    quint16 listeningPort(bool& ok) const;
    void setListeningPortEnabled(bool enabled);
    void setClientPassword(const QString& password);
    QString clientPassword() const;
    void setHostAccount(const QString& account);
    QString hostAccount() const;

    // The "cip" member of the JSON object in a reply such as `x{"cip":"..."};`.
    // False (no address) when the reply has no "{" after its first byte.
    static bool addressFromReply(const QByteArray& reply, QString& address);
    // The last address of the last interface that is valid, not a loopback
    // and not of a virtual machine's adapter; empty when none qualifies.
    static QString interfaceAddress(const QList<InterfaceEntry>& interfaces);
    static QList<InterfaceEntry> systemInterfaces();
    // An address from settings that may be used: HTTPS, or HTTP on the
    // loopback interface; otherwise an empty URL.
    static QUrl usableUrl(const QString& text);

private slots:
    void on_webview_finished(QNetworkReply* reply);

private:
    void showLocalAddress();

    Ui_ConnSettingsDialog* m_ui;
    QNetworkAccessManager* m_network;
};

} // namespace Vantrel
} // namespace ZanSystem
