#pragma once

#include "ZanDialog.h"

#include <QScopedPointer>

class Ui_ProtectedFileOpen;

namespace ZanSystem {

// Asks for the password of a protected document and checks it against the
// encrypted marker of the document's header line.
class ProtectedFileOpenDialog : public ZanDialog
{
    Q_OBJECT
public:
    // The marker every protected document's writer encrypts (21 characters).
    static const char kHeaderMarker[];

    // True when the file may be opened: it is not protected, or the user
    // gave the right password (then in `password`). False when the user
    // cancelled or the header is damaged.
    static bool getFilePassword(QString& password, const QString& fileName, const QString& headerLine,
                                QWidget* parent = nullptr);

    ProtectedFileOpenDialog(const QString& fileName, QWidget* parent = nullptr);
    ~ProtectedFileOpenDialog() override;

    QString password() const;
    QLineEdit* doValidateInputs(QString& message) override;

    // The marker of field 2: two hexadecimal digits a byte, a last odd digit alone.
    static QByteArray decodeMarker(const QString& hex);

private:
    QScopedPointer<Ui_ProtectedFileOpen> m_ui;
};

} // namespace ZanSystem
