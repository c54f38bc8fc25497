/*
 * Decides whether a document may be opened by reading its header line and, for a protected one,
 * asking for the password. getFilePassword decodes the encrypted marker from the header and hands
 * it to the dialog as a property. doValidateInputs decrypts it with the typed password and
 * compares the result with kHeaderMarker, so the password itself is not compared with a stored
 * one.
 */
#include "ProtectedFileOpenDialog.h"

#include "ui_ProtectedFileOpen.h"

#include "service/BlowFish.h"

#include "ZanCoreApplication.h"

#include <QStringList>

namespace ZanSystem {

namespace {
const char* const kEncryptedHeaderProperty = "encrypted_header";
const QChar kProtectedMark = QLatin1Char('1');
const QChar kFieldSeparator = QLatin1Char(' ');
const int kMarkerField = 1;
const int kHexBase = 16;
} // namespace

const char ProtectedFileOpenDialog::kHeaderMarker[] = "ZAN PROTECTED CONTENT";

bool ProtectedFileOpenDialog::getFilePassword(QString& password, const QString& fileName,
                                              const QString& headerLine, QWidget* parent)
{
    // A header that is empty or does not start with "1" means no protection; `password` is left
    // untouched.
    if (headerLine.isEmpty() || headerLine.at(0) != kProtectedMark)
        return true;
    const QStringList fields = headerLine.split(kFieldSeparator, Qt::KeepEmptyParts);
    const QByteArray marker = fields.size() > kMarkerField ? decodeMarker(fields.at(kMarkerField)) : QByteArray();
    if (marker.isEmpty()) {
        // Without its marker no password could be checked: a damaged file
        // must not open as if any password were right.
        if (ZanCoreApplication* app = ZanCoreApplication::instance())
            app->displayError(tr("%1 is damaged: its password record is missing.").arg(fileName), QString(), parent);
        return false;
    }
    ProtectedFileOpenDialog dialog(fileName, parent);
    // Must be set before exec(), since doValidateInputs reads the marker from this property.
    dialog.setProperty(kEncryptedHeaderProperty, marker);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    password = dialog.password();
    return true;
}

// "5A41" gives the bytes 5A 41, and "5A4" gives 5A 04. A pair that is not hexadecimal becomes a
// zero byte, as toInt returns 0 on failure.
QByteArray ProtectedFileOpenDialog::decodeMarker(const QString& hex)
{
    QByteArray bytes;
    for (int i = 0; i < hex.size(); i += 2)
        bytes.append(char(hex.mid(i, 2).toInt(nullptr, kHexBase) & 0xFF));
    return bytes;
}

ProtectedFileOpenDialog::ProtectedFileOpenDialog(const QString& fileName, QWidget* parent)
    : ZanDialog(parent), m_ui(new Ui_ProtectedFileOpen)
{
    m_ui->setupUi(this);
    m_ui->labelFileName->setText(tr("%1 has password.").arg(fileName));
}

// Defined here, where Ui_ProtectedFileOpen is a complete type, because QScopedPointer needs that
// to delete it.
ProtectedFileOpenDialog::~ProtectedFileOpenDialog() = default;

QString ProtectedFileOpenDialog::password() const
{
    return m_ui->editProtectedCode->text();
}

// Returns null when the password fits, otherwise the edit to correct, with the reason in
// `message`.
QLineEdit* ProtectedFileOpenDialog::doValidateInputs(QString& message)
{
    const QByteArray encrypted = property(kEncryptedHeaderProperty).toByteArray();
    if (encrypted.isEmpty())
        return nullptr;
    // Decrypting with a wrong password yields other bytes rather than an error, so only the
    // comparison below can tell. Bytes after the first zero byte are ignored.
    const QByteArray plain = BlowFish::decryptCTR(encrypted, password().toLatin1());
    const int end = plain.indexOf('\0');
    const QString text = QString::fromLatin1(end < 0 ? plain : plain.left(end));
    if (text == QLatin1String(kHeaderMarker))
        return nullptr;
    message = tr("Invalid Password.Password is case sensitive.");
    return m_ui->editProtectedCode;
}

} // namespace ZanSystem
