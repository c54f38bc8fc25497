#pragma once

#include "Document.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QWidget>

namespace ZanSystem {

class DocumentView;

// Base of the window that shows one document inside the main window.
class MdiChild : public QWidget
{
    Q_OBJECT
public:
    explicit MdiChild(QWidget* parent = nullptr);

    virtual DocumentPtr document() = 0;
    // Shows `doc` instead of the current document.
    virtual void setDocument(DocumentPtr doc) = 0;
    virtual QString documentId() const;
    virtual DocumentView* documentView() = 0;
    virtual QRectF getViewVisibleRect(uint);
    // Action state bits 0x100000, 0x20000 and (toolEnabled) 0x10000.
    virtual bool stateBit20() = 0;
    virtual bool stateBit17() = 0;
    virtual bool toolEnabled() const;
    // Action state bit 0x40000.
    virtual bool stateBit18() = 0;
    // Kept for the programs' windows; nothing in the framework calls it.
    virtual void reservedOperation() = 0;
    virtual QString docTitle() = 0;
    virtual bool documentModified() const;
    // Closes without the modified flag, so no question about changes comes.
    virtual bool forceClose();
    // Whether the action with this number may be used.
    virtual bool actionFlag(ushort action) const;
    virtual void removeAutoSaveCopies();

signals:
    void docTitleChanged(const QString& title);
    void stateChanged(ZanSystem::DocumentStateChange change);

protected slots:
    // Saves the document to the share service, a local copy first when the
    // core auto-saves; true when the service took it.
    virtual bool saveServerFile(QString id, QByteArray content, QByteArray thumbnail, QString title, QString author,
                                QString company, QString keywords, QString comments, QString gallery);

public:
    // After saveServerFile: the programs' windows call both through this
    // slot order.
    virtual void updateDocTitle();

public slots:
    void setDocumentModified(bool s);

private:
    bool m_modified = false;
};

} // namespace ZanSystem
