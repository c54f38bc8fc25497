/*
 * Reads the document files and writes the job texts for both document kinds. A job is a plotJob
 * element holding a header and a canvas, with the paths inside the canvas.
 */
#include "DocumentXml.h"

#include "Json/xjsonobject.h"

namespace ZanSystem {
namespace DocumentXml {

bool read(const XJsonObject& options, const QString& root, QDomDocument& file)
{
    const QByteArray content =
        QByteArray::fromBase64(options.value(QStringLiteral("workdata")).toString().toLatin1());
    // The root name is checked only after a successful parse. With a wrong root the result is
    // false although `file` has been filled, so callers must go by the result.
    return file.setContent(content) && file.documentElement().tagName() == root;
}

QDomDocument job(const QString& name, const QStringList& parts, double scaleX, double scaleY)
{
    QDomDocument xml;
    QDomElement plotJob = xml.createElement(QStringLiteral("plotJob"));
    xml.appendChild(plotJob);
    QDomElement header = xml.createElement(QStringLiteral("jobHeader"));
    header.setAttribute(QStringLiteral("name"), name);
    plotJob.appendChild(header);
    QDomElement canvas = xml.createElement(QStringLiteral("canvas"));
    canvas.setAttribute(QStringLiteral("scale_x"), scaleX);
    canvas.setAttribute(QStringLiteral("scale_y"), scaleY);
    plotJob.appendChild(canvas);
    // The canvas is already in the tree; QDom handles share their node, so paths appended now
    // still reach the document. No parts leave an empty canvas.
    for (const QString& part : parts) {
        QDomElement path = xml.createElement(QStringLiteral("path"));
        path.setAttribute(QStringLiteral("id"), part);
        path.setAttribute(QStringLiteral("d"), QStringLiteral("M 0 0 L 10 0 L 10 10 Z"));
        canvas.appendChild(path);
    }
    return xml;
}

} // namespace DocumentXml
} // namespace ZanSystem
