#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace ZanSystem {

// One byte per UTF-16 unit; a unit above 0xFF becomes 0.
QList<unsigned char> asciiToBF_Byte(const QString& text);
QList<unsigned char> byteArrayToBF_Byte(const QByteArray& data);
QByteArray BF_ByteToByteArray(const QList<unsigned char>& bytes);

// Blowfish (64-bit blocks, 16 rounds, standard key schedule) used in a
// counter mode whose counter starts at 0 on every call, so encryption and
// decryption are the same transform. One object serves one thread at a time;
// the static forms build their own object.
class BlowFish
{
public:
    explicit BlowFish(const QString& key);
    explicit BlowFish(const QByteArray& key);

    void init(const QList<unsigned char>& key);

    unsigned int __round_func(unsigned int x) const;
    void cipher(unsigned int xl, unsigned int xr, int decrypt, unsigned int* outL, unsigned int* outR) const;
    // An 8-byte block encrypted; an empty list for any other size.
    QList<unsigned char> encrypt(const QList<unsigned char>& block) const;

    void initCTR();
    void _calcCTRBUF();
    unsigned char _nextCTRByte();

    QList<unsigned char> encryptCTR(const QList<unsigned char>& data);
    QList<unsigned char> decryptCTR(const QList<unsigned char>& data);
    QByteArray encryptCTR(const QByteArray& data);
    QByteArray decryptCTR(const QByteArray& data);
    QByteArray encryptCTRAscii(const QString& text);
    QString decryptCTRAscii(const QByteArray& data);
    QString encryptCTRBase64(const QString& text);
    QString decryptCTRBase64(const QString& text);

    static QString encryptCTRBase64(const QString& text, const QString& key);
    static QByteArray encryptCTRAscii(const QString& text, const QString& key);
    static QString decryptCTRBase64(const QString& text, const QString& key);
    static QString decryptCTRAscii(const QByteArray& data, const QString& key);
    static QByteArray decryptCTR(const QByteArray& data, const QByteArray& key);
    static QByteArray encryptCTR(const QByteArray& data, const QByteArray& key);

private:
    void transformCTR(const uchar* in, uchar* out, qint64 length);

    quint32 m_p[18];
    quint32 m_s[4][256];
    quint64 m_counter = 0;
    int m_position = 0;
    QList<unsigned char> m_block;
};

} // namespace ZanSystem
