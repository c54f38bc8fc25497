/*
 * Default behaviour of a document window: it keeps the modified flag, builds the window title from
 * it and saves to the share service. A change of the flag goes through setDocumentModified, which
 * tells listeners and refreshes the title; a successful save clears the flag the same way. Some
 * defaults do nothing or raise an error until a program's window overrides them.
 */
#include "MdiChild.h"

#include "Json/xjsondocument.h"
#include "Json/xjsonobject.h"

#include "ConnectorImpl.h"
#include "ZanCoreApplication.h"
#include "ZanErrors.h"

#include <QCoreApplication>

#define ZAN_MDI_ASSERT() ::ZanSystem::throwInvalidOperation(BOOST_CURRENT_FUNCTION, "src/MdiChild", __LINE__)

namespace ZanSystem {

MdiChild::MdiChild(QWidget* parent)
    : QWidget(parent)
{
}

// Pure virtual in the class, yet defined, so an override may call the base.
void MdiChild::setDocument(DocumentPtr)
{
}

QString MdiChild::documentId() const
{
    ZAN_MDI_ASSERT();
}

QRectF MdiChild::getViewVisibleRect(uint)
{
    return QRectF(0.0, 0.0, 0.0, 0.0);
}

bool MdiChild::toolEnabled() const
{
    ZAN_MDI_ASSERT();
}

bool MdiChild::documentModified() const
{
    return m_modified;
}

// Clears the flag directly, without stateChanged or a new title, because the window is about to
// go. close() still delivers the usual close event, which may refuse; the flag stays cleared then.
bool MdiChild::forceClose()
{
    m_modified = false;
    return QWidget::close();
}

bool MdiChild::actionFlag(ushort) const
{
    return false;
}

void MdiChild::removeAutoSaveCopies()
{
}

void MdiChild::setDocumentModified(bool s)
{
    const bool changed = m_modified != s;
    m_modified = s;
    // Sent on every call, even when the flag keeps its value; only the title update depends on a
    // real change.
    emit stateChanged(DocumentModifiedChanged);
    if (changed)
        updateDocTitle();
}

// With application name Draw and title plan, a modified document gives "Draw - [plan*]". An empty
// title emits nothing.
void MdiChild::updateDocTitle()
{
    QString title = docTitle();
    if (title.isEmpty())
        return;
    if (m_modified)
        title += QLatin1Char('*');
    const QString appName = QCoreApplication::applicationName();
    if (!appName.isEmpty())
        title = QStringLiteral("%1 - [%2]").arg(appName, title);
    emit docTitleChanged(title);
}

bool MdiChild::saveServerFile(QString id, QByteArray content, QByteArray thumbnail, QString title, QString author,
                              QString company, QString keywords, QString comments, QString gallery)
{
    ZanCoreApplication* app = ZanCoreApplication::instance();
    const QString location = app ? app->autoSave() : QString();
    if (!location.isEmpty()) {
        XJsonObject local;
        // The local copy takes the text up to the first zero byte, while the service below
        // receives the full content.
        const int end = content.indexOf('\0');
        local.insert(QStringLiteral("workdata"),
                     content.isNull() ? QString() : QString::fromUtf8(end < 0 ? content : content.left(end)));
        local.insert(QStringLiteral("gallery"), gallery);
        app->saveLocalFile(XJsonDocument(local).toJson(), location);
    }
    ConnectorImpl* connector = ConnectorImpl::instance();
    if (!connector)
        ZAN_MDI_ASSERT();
    const bool ok = connector->put(id, content, thumbnail, title, author, company, keywords, comments, gallery);
    // A refused save leaves the flag set, so the document still counts as changed.
    if (ok)
        setDocumentModified(false);
    return ok;
}

} // namespace ZanSystem
