#pragma once

#include "Document.h"
#include "ZanCoreApplication.h"

#include <QList>

#include <memory>

namespace ZanSystem {

class ConnectorImpl;

// The GUI application object of every program of the suite: file dialogs
// that remember the document folder, messages as modal boxes under the
// user's settings, the one open document and what the main window owns.
class ZanApplication : public ZanCoreApplication
{
    Q_OBJECT
public:
    ZanApplication(int& argc, char** argv);
    ~ZanApplication() override;

    // The running application object; FatalError when there is none.
    static ZanApplication* instance();

    void openFile(const QString& path) override;
    QString getOpenFileName(const QStringList& filters, const QString& caption, const QString& dir,
                            int* selFilter = nullptr, QWidget* parent = nullptr) override;
    QString getSaveFileName(const QStringList& filters, const QString& caption, const QString& dir,
                            int* selFilter = nullptr, QWidget* parent = nullptr) override;
    QString getExistingDirectory(const QString& caption, const QString& dir, QWidget* parent = nullptr) override;
    void displayError(const QString& text, const QString& title = QString(),
                      QWidget* parent = nullptr) const override;
    void displayWarning(const QString& text, const QString& title = QString(),
                        QWidget* parent = nullptr) const override;
    bool confirmContinue(const QString& text, const QString& title = QString(),
                         QWidget* parent = nullptr) const override;
    int confirmContinue(const QString& text, const QString& title, const QString& button0, const QString& button1,
                        const QString& button2, QWidget* parent = nullptr) override;
    InlineHelp* inlineHelp(InfoLevel level) const override;
    InfoBox* infobox() const override;
    Console* console(LogLevel level) const override;
    ToolManager& toolManager() const override;
    KeypadManager* keypadManager() const override;
    void addDocument(DocumentPtr doc) override;
    void removeDocument(DocumentPtr doc) override;
    DocumentPtr activeDocument() const override;
    QList<DocumentPtr> documents() const override;
    void emitDocumentAdded(DocumentPtr doc) override;

signals:
    void documentAdded(ZanSystem::DocumentPtr doc);
    void documentRemoved(ZanSystem::DocumentPtr doc);

protected slots:
    void onSelectLanguage();

private:
    std::unique_ptr<ConnectorImpl> m_shareConnector;
};

} // namespace ZanSystem
