/*
 * Reads a whole file into memory; one that cannot be opened gives an empty array, just as an empty
 * file does.
 */
#include "Document.h"

#include <QFile>

namespace ZanSystem {

QByteArray Document::getFileContent(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace ZanSystem
