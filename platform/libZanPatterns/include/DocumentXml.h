#pragma once

#include <QDomDocument>
#include <QStringList>

class XJsonObject;

namespace ZanSystem {

// What the document libraries share of their files and job texts.
namespace DocumentXml {

// The document file of the load options ("workdata", Base64) as XML whose
// document element is `root`; false when it is not.
bool read(const XJsonObject& options, const QString& root, QDomDocument& file);
// A job text: plotJob, a jobHeader named `name`, one path per part, the
// canvas at the given scale.
QDomDocument job(const QString& name, const QStringList& parts, double scaleX, double scaleY);

} // namespace DocumentXml
} // namespace ZanSystem
