/*
 * Answers a modal password dialog from a timer and checks what it decides for headers built with a
 * known password. headerFor builds the first line of a protected file. getFilePassword blocks
 * while its dialog is open, so a DialogDriver has to be armed before the call and does its typing
 * from inside the dialog's own event loop. The tests then read the returned flag, the password
 * argument and the driver's count. One test skips the modal loop and validates a dialog directly.
 */
#include "TestSupport.h"

#include "ProtectedFileOpenDialog.h"
#include "service/BlowFish.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ZanSystem;

namespace {

QString headerFor(const QByteArray& plain, const QString& password, bool dropLastDigit = false)
{
    // Each encrypted byte becomes two hex digits, so the 21-byte marker gives 42 digits, or 41
    // when the last is dropped.
    QString hex = QString::fromLatin1(BlowFish::encryptCTR(plain, password.toLatin1()).toHex());
    if (dropLastDigit)
        hex.chop(1);
    return QStringLiteral("1 ") + hex + QStringLiteral(" rest\n");
}

// Types each password in turn into the modal dialog and presses OK; then Cancel.
struct DialogDriver
{
    QStringList passwords;
    int dialogs = 0;
    // A step still pending when no dialog came goes with the driver.
    QObject pending;
    void arm()
    {
        QTimer::singleShot(0, &pending, [this] { step(); });
    }
    void step()
    {
        // The cast gives null both when no modal widget is up and when it is another kind, so the
        // step polls until the dialog appears.
        auto* dialog = qobject_cast<ProtectedFileOpenDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            arm();
            return;
        }
        // Counts steps that found a dialog, so one dialog that refuses two passwords is counted
        // again at each try.
        ++dialogs;
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        // With no password left, Cancel ends the modal loop; otherwise a case of wrong passwords
        // would block forever.
        if (passwords.isEmpty()) {
            buttons->button(QDialogButtonBox::Cancel)->click();
            return;
        }
        dialog->findChild<QLineEdit*>(QStringLiteral("editProtectedCode"))->setText(passwords.takeFirst());
        buttons->button(QDialogButtonBox::Ok)->click();
        // A dialog still visible after OK has refused the password, so another step is needed to
        // try the next one or cancel.
        if (dialog->isVisible())
            arm();
    }
};

} // namespace

TEST(ProtectedFileOpenDialogTest, ChecksTypedPasswordsAgainstTheMarker)
{
    const QByteArray marker(ProtectedFileOpenDialog::kHeaderMarker);
    ASSERT_EQ(marker.size(), 21);
    // The second case is refused twice in the same dialog before it opens, and the third shows
    // that zero bytes after the marker do no harm. The last has only the wrong letter case, so the
    // driver cancels.
    const struct { QByteArray plain; QStringList typed; bool opened; const char* expected; } cases[] = {
        {marker, {QStringLiteral("Secret")}, true, "Secret"},
        {marker, {QStringLiteral("wrong"), QStringLiteral("SECRET"), QStringLiteral("Secret")}, true, "Secret"},
        {marker + QByteArray(3, '\0'), {QStringLiteral("Secret")}, true, "Secret"},
        {marker, {QStringLiteral("secret")}, false, "kept"},
    };
    for (const auto& c : cases) {
        DialogDriver driver;
        driver.passwords = c.typed;
        driver.arm();
        // The preset value shows that a cancelled dialog leaves the caller's password alone.
        QString password = QStringLiteral("kept");
        EXPECT_EQ(ProtectedFileOpenDialog::getFilePassword(password, QStringLiteral("coat.zan"),
                                                           headerFor(c.plain, QStringLiteral("Secret")), nullptr),
                  c.opened);
        EXPECT_EQ(password, QString::fromLatin1(c.expected));
    }
}

TEST(ProtectedFileOpenDialogTest, WrongPasswordKeepsTheDialogWithTheHint)
{
    ProtectedFileOpenDialog dialog(QStringLiteral("coat.zan"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("labelFileName"))->text(), QStringLiteral("coat.zan has password."));
    // The property takes the raw encrypted bytes, not the hex digits that stand in the file
    // header.
    dialog.setProperty("encrypted_header",
                       BlowFish::encryptCTR(QByteArray(ProtectedFileOpenDialog::kHeaderMarker), "Secret"));
    dialog.findChild<QLineEdit*>(QStringLiteral("editProtectedCode"))->setText(QStringLiteral("secret"));
    QString message;
    EXPECT_NE(dialog.doValidateInputs(message), nullptr);
    EXPECT_EQ(message, QStringLiteral("Invalid Password.Password is case sensitive."));
}

TEST(ProtectedFileOpenDialogTest, HeaderDecoding)
{
    // Pairs are read in either letter case and a lone last digit counts as a low nibble: 0a, Ff, 7
    // give 0x0a, 0xff, 0x07.
    EXPECT_EQ(ProtectedFileOpenDialog::decodeMarker(QStringLiteral("0aFf7")), QByteArray("\x0a\xff\x07", 3));
    // Digits that are not hex decode to zero. The length is passed because the leading zero byte
    // would end a C string.
    EXPECT_EQ(ProtectedFileOpenDialog::decodeMarker(QStringLiteral("zz01")), QByteArray("\x00\x01", 2));
    // An odd digit count: the last digit is a byte of its own, so the marker no longer matches.
    DialogDriver driver;
    driver.passwords = QStringList{QStringLiteral("Secret")};
    driver.arm();
    QString password;
    EXPECT_FALSE(ProtectedFileOpenDialog::getFilePassword(
        password, QStringLiteral("a"), headerFor(ProtectedFileOpenDialog::kHeaderMarker, "Secret", true), nullptr));
    EXPECT_TRUE(password.isEmpty());
}

TEST(ProtectedFileOpenDialogTest, UnprotectedAndDamagedHeadersShowNoDialog)
{
    DialogDriver driver;
    driver.arm();
    // None of these begins with a 1 followed by a space, so the file counts as unprotected and
    // opens with the password untouched.
    for (const char* header : {"0 abcd x", "a1 x", " 1 x", ""}) {
        QString password = QStringLiteral("kept");
        EXPECT_TRUE(ProtectedFileOpenDialog::getFilePassword(password, QStringLiteral("f"), QString::fromLatin1(header)))
            << header;
        EXPECT_EQ(password, QStringLiteral("kept"));
    }
    // Here the 1 marks the file as protected, but no hex digits follow it, so opening fails
    // without asking.
    for (const char* header : {"1", "1  rest", "1 "}) {
        QString password = QStringLiteral("kept");
        EXPECT_FALSE(ProtectedFileOpenDialog::getFilePassword(password, QStringLiteral("f"), QString::fromLatin1(header)))
            << header;
        EXPECT_EQ(password, QStringLiteral("kept"));
    }
    // Lets the driver's pending timer fire at least once before the count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(driver.dialogs, 0);
}
