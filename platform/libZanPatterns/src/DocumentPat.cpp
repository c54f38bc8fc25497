/*
 * Loads a pattern file into a name and a list of readable pieces, and writes them as a single job
 * text. Loading first checks the database set-up and the requested attribute, then decodes the
 * XML; a failure in these steps gives a null pointer and leaves `*ok` unwritten.
 */
#include "DocumentPat.h"
#include "DocumentXml.h"
#include "PatternIteratorGroup.h"

#include "Json/xjsonobject.h"

#include <QFileInfo>

namespace ZanSystem {

boost::shared_ptr<DocumentPat> DocumentPat::load(const XJsonObject& options, bool* ok)
{
    // The database reads pattern pieces only when set up for them.
    if (AbstrIteratorGroup::registeredImplementation() != &PatternIteratorGroup::create ||
        Sewing::creator() != &g_Createur_Coutures_Patt)
        return boost::shared_ptr<DocumentPat>();
    // A value that converts to anything but 1 is refused before the file is decoded.
    if (options.value(QStringLiteral("attribute")).toInt() != 1)
        return boost::shared_ptr<DocumentPat>();
    QDomDocument file;
    if (!DocumentXml::read(options, QStringLiteral("pattern"), file))
        return boost::shared_ptr<DocumentPat>();
    boost::shared_ptr<DocumentPat> document(new DocumentPat);
    const QDomElement root = file.documentElement();
    document->m_name = root.attribute(QStringLiteral("name"),
                                      QFileInfo(options.value(QStringLiteral("workname")).toString()).baseName());
    bool all = true;
    for (QDomElement piece = root.firstChildElement(QStringLiteral("piece")); !piece.isNull();
         piece = piece.nextSiblingElement(QStringLiteral("piece"))) {
        // A broken piece is left out but does not stop the load: the document comes back with the
        // others and `*ok` false. The comparison is exact, so "TRUE" does not count as broken.
        if (piece.attribute(QStringLiteral("broken")) == QLatin1String("true"))
            all = false;
        else
            document->m_pieces << piece.attribute(QStringLiteral("name"));
    }
    // Callers may pass null when lost pieces do not matter to them.
    if (ok)
        *ok = all;
    return document;
}

QDomDocument DocumentPat::plotSVG(const PlotJob& job) const
{
    return DocumentXml::job(m_name, m_pieces, job.scaleX(), job.scaleY());
}

} // namespace ZanSystem
