#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <string>

namespace ZanSystem {

namespace Utility {
// Text to wide characters and back, one element per character.
void stringConvert(const QString& text, std::wstring& wide);
void stringConvert(const std::wstring& wide, QString& text);
// CRC-32 (the zip polynomial) of the text's bytes.
quint32 crc32(const char* text);
} // namespace Utility

// Rich text from parts taken in pairs: the first of a pair as plain text,
// the second emphasised (bold); every part is escaped. A missing second
// part of the last pair counts as empty.
QString toHtml(const QStringList& parts);

// The nearest whole number; halves away from zero.
double roundToNearest(double value);

} // namespace ZanSystem
