/*
 * Runs the dialog that shows this machine's address and edits the listening port, client password
 * and host account. On opening, it asks a configured web address for the public address; without a
 * usable setting, or when the request or its answer fails, it takes an address from the local
 * network adapters instead. Both configured addresses pass the same check before use. The lookup
 * ends in a slot after the constructor has returned, so the address field may be filled later, and
 * it is disabled once filled from either source.
 */
#include "ConnSettingsDialog.h"

#include "ui_ConnSettingsDialog.h"

#include "AppLimits.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QtDebug>

#include <limits>

namespace ZanSystem {
namespace Vantrel {

const char* const ConnSettingsDialog::kLookupUrlKey = "conn_settings/public_address_url";
const char* const ConnSettingsDialog::kCheckPageKey = "conn_settings/address_check_page";

namespace {

// Adapters of one virtual machine maker: never the workstation's address.
const QString kVirtualAdapterPrefix = QStringLiteral("00:50:56");
// With base 10 fixed, "010" is read as ten and "0x50" is refused.
const int kPortBase = 10;

// A missing or blank setting comes back as an empty string, which usableUrl() turns into an
// invalid address, so the feature stays off.
QString readSetting(const char* key)
{
    return QSettings().value(QLatin1String(key)).toString().trimmed();
}

} // namespace

ConnSettingsDialog::ConnSettingsDialog(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui_ConnSettingsDialog)
    , m_network(new QNetworkAccessManager)
{
    m_ui->setupUi(this);
    connect(m_network, &QNetworkAccessManager::finished, this, &ConnSettingsDialog::on_webview_finished);

    const QUrl lookup = usableUrl(readSetting(kLookupUrlKey));
    if (lookup.isValid()) {
        QNetworkReply* reply = m_network->get(QNetworkRequest(lookup));
        // Only a small answer is expected: a larger one ends the request.
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
            // An aborted request still emits finished, with an error set, so on_webview_finished()
            // falls back to the local address.
            if (received > AppLimits::kMaxAddressReplyBytes)
                reply->abort();
        });
    } else {
        // Nothing leaves the machine: the local address at once.
        showLocalAddress();
    }

    const QUrl checkPage = usableUrl(readSetting(kCheckPageKey));
    if (checkPage.isValid()) {
        const QString text = tr("Click Here to Verify WAN IP Address");
        m_ui->label_wan_ip->setTextFormat(Qt::RichText);
        // Both texts go in with one arg() call: with two chained calls, a "%2F" inside the encoded
        // address would be taken for the marker %2. Escaping keeps quotes and ampersands from
        // breaking the link's markup.
        m_ui->label_wan_ip->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                                        .arg(checkPage.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                             text.toHtmlEscaped()));
        m_ui->label_wan_ip->setOpenExternalLinks(true);
    } else {
        m_ui->label_wan_ip->hide();
    }
    m_ui->label_4->hide();
    m_ui->leAccount->hide();
}

ConnSettingsDialog::~ConnSettingsDialog()
{
    // A reply still under way goes with its manager, unheard.
    disconnect(m_network, nullptr, this, nullptr);
    delete m_network;
    // This frees only the struct of pointers; the widgets are children of the dialog and go with
    // it.
    delete m_ui;
}

void ConnSettingsDialog::setListeningPort(quint16 port)
{
    m_ui->leListeningPort->setText(QString::number(port));
}

// Callers must look at ok: 0 is returned for text that is no number and for a port out of range.
quint16 ConnSettingsDialog::listeningPort(bool& ok) const
{
    const int port = m_ui->leListeningPort->text().toInt(&ok, kPortBase);
    // The range is checked while the value is still an int, since 65536 cast to quint16 would
    // become 0.
    ok = ok && port >= 1 && port <= std::numeric_limits<quint16>::max();
    return ok ? quint16(port) : 0;
}

void ConnSettingsDialog::setListeningPortEnabled(bool enabled)
{
    m_ui->leListeningPort->setEnabled(enabled);
}

void ConnSettingsDialog::setClientPassword(const QString& password)
{
    m_ui->leClientPassword->setText(password);
}

QString ConnSettingsDialog::clientPassword() const
{
    return m_ui->leClientPassword->text();
}

void ConnSettingsDialog::setHostAccount(const QString& account)
{
    m_ui->leAccount->setText(account);
}

QString ConnSettingsDialog::hostAccount() const
{
    return m_ui->leAccount->text();
}

// Takes the "cip" value out of a JSON object wrapped in a short script statement. Something must
// stand before the brace; an empty reply, as after a failed request, gives false.
bool ConnSettingsDialog::addressFromReply(const QByteArray& reply, QString& address)
{
    const int open = reply.indexOf('{');
    if (open < 1)
        return false;
    // Cuts off the text before the brace and the one byte that ends the statement: in
    // x={"cip":"a"}; the brace is at 2 of 14 bytes, so 11 bytes from there are the object.
    const QByteArray object = reply.mid(open, reply.size() - 1 - open);
    const QString text = QString::fromLocal8Bit(object.constData());
    address = QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("cip")).toString();
    return true;
}

// Each match replaces the one before, so the last address of the last suitable adapter is
// returned, or an empty string if there is none.
QString ConnSettingsDialog::interfaceAddress(const QList<InterfaceEntry>& interfaces)
{
    QString shown;
    for (const InterfaceEntry& entry : interfaces) {
        if (!entry.isValid || entry.isLoopback
            || entry.hardwareAddress.startsWith(kVirtualAdapterPrefix, Qt::CaseInsensitive))
            continue;
        for (const QHostAddress& address : entry.addresses) {
            if (address.isNull() || address == QHostAddress(QHostAddress::LocalHost))
                continue;
            shown = address.toString();
        }
    }
    return shown;
}

QList<ConnSettingsDialog::InterfaceEntry> ConnSettingsDialog::systemInterfaces()
{
    QList<InterfaceEntry> entries;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        InterfaceEntry entry;
        entry.isValid = interface.isValid();
        entry.isLoopback = interface.flags().testFlag(QNetworkInterface::IsLoopBack);
        entry.hardwareAddress = interface.hardwareAddress();
        for (const QNetworkAddressEntry& address : interface.addressEntries())
            entry.addresses << address.ip();
        entries << entry;
    }
    return entries;
}

// An invalid QUrl means the setting is not to be used. HTTPS is accepted for any host, plain HTTP
// only for this machine.
QUrl ConnSettingsDialog::usableUrl(const QString& text)
{
    if (text.isEmpty())
        return QUrl();
    // Strict mode refuses malformed text instead of repairing it.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QUrl();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return url;
    // QHostAddress parses numeric addresses only and looks no name up, so "localhost" has to be
    // compared as text below.
    const QHostAddress host(url.host());
    if (scheme == QLatin1String("http") && (host.isLoopback() || url.host() == QLatin1String("localhost")))
        return url;
    qWarning() << "address setting ignored, it is neither HTTPS nor on this machine:" << text;
    return QUrl();
}

void ConnSettingsDialog::showLocalAddress()
{
    const QString address = interfaceAddress(systemInterfaces());
    // With no suitable adapter the field keeps the text it has.
    if (!address.isEmpty())
        m_ui->IpAddress->setText(address);
    m_ui->IpAddress->setEnabled(false);
}

void ConnSettingsDialog::on_webview_finished(QNetworkReply* reply)
{
    // The receiver has to free the reply, but not at once, because its signal is still being
    // delivered.
    reply->deleteLater();
    // A failed request yields no bytes, so it takes the same path to the local address as an
    // answer without an object.
    const QByteArray bytes = reply->error() == QNetworkReply::NoError ? reply->read(AppLimits::kMaxAddressReplyBytes) : QByteArray();
    QString address;
    if (addressFromReply(bytes, address))
        m_ui->IpAddress->setText(address);
    else
        showLocalAddress();
    m_ui->IpAddress->setEnabled(false);
}

} // namespace Vantrel
} // namespace ZanSystem
