/*
 * Parses an XML configuration and turns the module names in it into paths inside the modules
 * folder. A parse error is logged with its source, line and column and kept in m_error; the
 * document is then not taken over.
 */
#include "RuntimeConfig.h"

#include "DefaultLogger.h"
#include "ZanCoreApplication.h"

#include <QDir>

namespace ZanSystem {

namespace {
const char* const kModulesFolder = "modules";
const char* const kModuleAttribute = "module";
}

RuntimeConfig::RuntimeConfig(const QByteArray& text, const QString& source)
{
    QDomDocument document;
    int line = 0;
    int column = 0;
    if (document.setContent(text, &m_error, &line, &column)) {
        m_document = document;
        return;
    }
    writeLogLine(LogError, QStringLiteral("%1:%2:%3: %4").arg(source).arg(line).arg(column).arg(m_error));
}

QString RuntimeConfig::locateModule(const QDomElement& item) const
{
    // The layout chooses code to load: only a plain name inside the modules folder.
    const QString name = item.attribute(QLatin1String(kModuleAttribute));
    // Separators of both kinds, parent steps and the colon of a drive or resource path are
    // refused: "report.so" passes, "../report.so" gives an empty string.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1String("..")) || name.contains(QLatin1Char(':')) || QDir::isAbsolutePath(name))
        return QString();
    QDir dir = ZanCoreApplication::pluginsDirectory();
    if (!dir.cd(QLatin1String(kModulesFolder)))
        return QString();
    // This only joins the paths; whether the file exists is not checked.
    return dir.absoluteFilePath(name);
}

} // namespace ZanSystem
