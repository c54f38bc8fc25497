// Job intake of the main window: jobs of the program's own making, from
// the Add and Edit buttons and from the devices' watched folders.
#include "PlotMainWindow.h"
#include "MainWindowUi.h"

#include "PlotJobTableRow.h"
#include "PlotJobTableWidget.h"
#include "Server/PlotServer.h"

#include "Hpgl/HpglJobImport.h"

#include "CDbMarkerShareGlobales.h"
#include "DocumentMak.h"
#include "DocumentPat.h"
#include "IteratorGroups.h"
#include "Json/xjsonobject.h"
#include "MarkerIteratorGroup.h"
#include "PatternIteratorGroup.h"
#include "Performance.h"
#include "PlotDeviceWidget.h"
#include "PlotDialog.h"
#include "PlotItemDialog.h"
#include "Sewing.h"
#include "Vantrel2.h"
#include "ZanCoreApplication.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <exception>

namespace ZanSystem {
namespace Vantrel {

namespace {

// The engine's error text is compared with this exact string in submitPlot, so translating or
// rewording it would turn a silent cancel into a warning box.
const QString kCancelled = QStringLiteral("cancelled");
// Appended to the whole file name: "a.plt" becomes "a.plt.fin", which the scan's "*.plt" filter no
// longer matches. The rename also holds across a restart, when m_watchedFiles starts empty.
const QString kFinishedSuffix = QStringLiteral(".fin");
const QString kDocumentModel = QStringLiteral("VORK-2-180/205");

ZanCoreApplication* app()
{
    return ZanCoreApplication::instance();
}

void showError(const QString& text, const QString& title = QString())
{
    // Without an application object the message is dropped and the caller simply goes on.
    if (ZanCoreApplication* a = app())
        a->displayError(text, title);
}

void showWarning(const QString& text)
{
    if (ZanCoreApplication* a = app())
        a->displayWarning(text);
}

// Load options of a document file: its whole content and its path.
XJsonObject documentOptions(const QString& path)
{
    XJsonObject options;
    // Base64 is plain ASCII, so the Latin-1 conversion keeps every byte of the file intact inside
    // a JSON string.
    options[QStringLiteral("workdata")] =
        XJsonValue(QString::fromLatin1(Document::getFileContent(path).toBase64()));
    options[QStringLiteral("workname")] = XJsonValue(path);
    return options;
}

PlotPaperInfo currentPaper(const PlotDeviceInfo& device)
{
    // A device without papers plots on an unlimited sheet without margins.
    if (device.currentPaperIndex < 0 || device.currentPaperIndex >= device.papers.size())
        return PlotPaperInfo();
    // With two papers, indexes 0 and 1 get here, while -1 and 2 have already been given the
    // default sheet.
    return device.papers.at(device.currentPaperIndex);
}

// Steps of an accepted pattern dialog: the options kept, and the job.
PlotJob acceptedPatternJob(PlotDialog& dialog, DocumentPat& document)
{
    dialog.saveCustomCanvas();
    // The document takes over the options only when the dialog asks for it, and is then marked as
    // modified. The job gets the dialog's options in either case.
    if (dialog.useDocumentSetting()) {
        document.setPlotOptions(dialog.options());
        document.emitModified();
    }
    PlotJob plotJob = dialog.plotJob();
    plotJob.setOptions(dialog.options());
    plotJob.setPlotterInfo(dialog.plotterInfo());
    return plotJob;
}

// An accepted marker dialog's plots, one job text each, and its device list.
QList<QDomDocument> acceptedMarkerPlots(PlotItemDialog& dialog, const DocumentMak& document,
                                        PlotDeviceWidget*& deviceWidget)
{
    dialog.saveCustomPaper();
    // Handed back to the caller because startMarkerPlot reads the chosen device from it. Keep the
    // dialog alive until the last plot has been started.
    deviceWidget = dialog.getPlotDeviceWidget();
    return document.toSVG(SvgOptions(), dialog.plotterInfo(), deviceWidget);
}

// One marker plot to the device chosen in the dialog, at the marker's scales.
AbstractPlotJobPtr startMarkerPlot(PlotMainWindow& window, QDomDocument& xml, PlotDeviceWidget* deviceWidget)
{
    const CDbMarkerShareGlobales* globals = CDbMarkerShareGlobales::instance();
    // A null widget gives a default device record, not a failure. The scales are passed
    // explicitly, so the device's own scaleX and scaleY do not reach the paper element.
    const PlotDeviceInfo device = deviceWidget ? deviceWidget->deviceInfo() : PlotDeviceInfo();
    return window.startPlot(Vantrel2::instance(), xml, device, double(globals->getEchelleX()),
                            double(globals->getEchelleY()));
}

} // namespace

// QDomElement is a handle to a shared node, so whatever is appended to `header` shows up in `job`.
// Calling this twice on one document would leave two paper elements in its header.
void PlotMainWindow::addPaperAndDevice(QDomDocument& job, QDomElement& header, const PlotDeviceInfo& device,
                                       double scaleX, double scaleY)
{
    const PlotPaperInfo paper = currentPaper(device);
    QDomElement element = job.createElement(QStringLiteral("paper"));
    element.setAttribute(QStringLiteral("plot_scale_x"), scaleX);
    element.setAttribute(QStringLiteral("plot_scale_y"), scaleY);
    element.setAttribute(QStringLiteral("sizeX"), paper.sizeX);
    element.setAttribute(QStringLiteral("sizeY"), paper.sizeY);
    element.setAttribute(QStringLiteral("marginTop"), paper.marginTop);
    element.setAttribute(QStringLiteral("marginLeft"), paper.marginLeft);
    element.setAttribute(QStringLiteral("marginRight"), paper.marginRight);
    element.setAttribute(QStringLiteral("marginBottom"), paper.marginBottom);
    header.appendChild(element);
    QDomDocument fragment;
    // The parsed element belongs to `fragment`, so a deep copy owned by `job` is made before it is
    // appended. Device text that does not parse adds nothing, and the header keeps just the paper
    // element.
    if (fragment.setContent(device.deviceXml))
        header.appendChild(job.importNode(fragment.documentElement(), true));
}

// Startup of a job in two steps: the engine accepts the text first, and the service hears of the
// job only when the engine returned one. A null result means that nothing was queued, whether or
// not a warning appeared.
AbstractPlotJobPtr PlotMainWindow::submitPlot(Vantrel2* engine, const QString& xml)
{
    QString error;
    const AbstractPlotJobPtr added = engine->addPlotJob(xml, PlotClientInfo(), error);
    if (added) {
        PlotServer::instance()->onPlotJobAdded(added);
        return added;
    }
    // A refusal without text and the user's own cancel stay silent; other refusals are shown.
    if (!error.isEmpty() && error != kCancelled)
        showWarning(error);
    return AbstractPlotJobPtr();
}

AbstractPlotJobPtr PlotMainWindow::startPlot(Vantrel2* engine, QDomDocument& job, const PlotDeviceInfo& device,
                                             double scaleX, double scaleY)
{
    // A missing engine gives a null job without a message, which callers treat like a refusal.
    if (!engine)
        return AbstractPlotJobPtr();
    QDomElement header = job.documentElement().firstChildElement(QStringLiteral("jobHeader"));
    // `job` is changed in place. Without a jobHeader the text goes to the engine as it is, with
    // neither paper nor device element.
    if (!header.isNull())
        addPaperAndDevice(job, header, device, scaleX, scaleY);
    return submitPlot(engine, job.toString(1));
}

AbstractPlotJobPtr PlotMainWindow::startPlot(Vantrel2* engine, QDomDocument& job, const PlotDeviceInfo& device)
{
    return startPlot(engine, job, device, device.scaleX, device.scaleY);
}

void PlotMainWindow::setNewPlotJobName(QDomDocument& job, const QString& name)
{
    QDomElement header = job.documentElement().firstChildElement(QStringLiteral("jobHeader"));
    // Replaces an existing name and adds none: a document with another root element, no jobHeader
    // or no name attribute stays as it was.
    if (job.documentElement().tagName() == QLatin1String("plotJob") && !header.isNull() &&
        header.hasAttribute(QStringLiteral("name")))
        header.setAttribute(QStringLiteral("name"), name);
}

bool PlotMainWindow::addPltJob(const QString& path, PlotDeviceType type, const PlotDeviceInfo& device)
{
    Q_UNUSED(type);
    Vantrel2* engine = Vantrel2::instance();
    // Checked before any reading, so a file that vanished between the scan's listing and this call
    // counts as not taken.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !engine)
        return false;
    try {
        QElapsedTimer clock;
        clock.start();
        // The job text is written straight from the lines, the paper and
        // device elements added to its header on the way.
        const PolyLineRuns::HeaderCompletion complete = [&device](QDomDocument& job, QDomElement& header) {
            // The device is captured by reference, so this callback must not be kept beyond the
            // call of addPltJob. The device's own scales are used, the same ones that importFile
            // gets below.
            addPaperAndDevice(job, header, device, device.scaleX, device.scaleY);
        };
        // Written as the engine takes it: no copy of the text in bytes.
        QString job;
        QString error;
        if (!HpglJobImport::importFile(path, device.scaleX, device.scaleY, complete, job, error)) {
            qDebug() << "plt file" << path << "not taken:" << error;
            return false;
        }
        // restart() returns the time so far and sets the clock to zero, so the figure logged after
        // submitPlot covers the submission alone.
        qDebug() << "plt file read and written in" << clock.restart() << "ms";
        submitPlot(engine, job);
        qDebug() << "plt job submitted in" << clock.elapsed() << "ms";
        return true;
    } catch (const std::exception& e) {
        // No job was made: the watched file must stay for the next scan.
        qDebug() << "add plt file occur some error." << e.what();
        return false;
    } catch (...) {
        // Catches what does not derive from std::exception. The scan runs from a timer slot, and
        // Qt does not support exceptions thrown through its event loop.
        qDebug() << "add plt file occur some error.";
        return false;
    }
}

void PlotMainWindow::initFileSystemWatcher()
{
    Performance* performance = Performance::instance();
    // Only connects the timer; it does not start it. The unique connection makes a second call
    // harmless, where a plain one would run the slot twice for each timeout.
    if (performance && performance->getBool(QString::fromLatin1(Performance::kFoldWatcherEnabled)))
        connect(&m_folderWatchTimer, &QTimer::timeout, this, &PlotMainWindow::folderWatcherTimeout,
                Qt::UniqueConnection);
}

void PlotMainWindow::folderWatcherTimeout()
{
    // A box shown by a scan runs an event loop; no second scan inside it.
    if (m_scanning)
        return;
    m_scanning = true;
    watcherPlotterFileChanged();
    m_scanning = false;
    // Tested after the scan, because the watch may have been stopped while a box was open.
    // Starting the timer here counts the interval from the end of the scan, so a slow scan is not
    // followed at once by another.
    if (m_folderWatchRunning)
        m_folderWatchTimer.start(m_folderWatchIntervalMs);
}

// A file is taken once two scans in a row see the same size and time. Say "a.plt" has 10 KB at the
// first scan, 20 KB at the second and 20 KB at the third: the first two only record it, the third
// submits it. `seen` is built afresh each time, so files that are gone from the folders drop out
// of the record.
void PlotMainWindow::watcherPlotterFileChanged()
{
    QHash<QString, WatchedFile> seen;
    // A copy of the list, because a box shown while a job is submitted runs an event loop in which
    // m_devices could change under the loop.
    const QList<PlotDeviceInfo> devices = m_devices;
    for (const PlotDeviceInfo& device : devices) {
        if (device.pltFileDirectory.isEmpty())
            continue;
        const QFileInfoList files = QDir(device.pltFileDirectory)
                                        .entryInfoList(QStringList(QStringLiteral("*.plt")),
                                                       QDir::Files | QDir::NoDotAndDotDot, QDir::Time);
        for (const QFileInfo& info : files) {
            const QString path = info.absoluteFilePath();
            WatchedFile now;
            now.size = info.size();
            now.modified = info.lastModified();
            // Points into m_watchedFiles, which therefore must stay unchanged until the swap at
            // the end; new findings go to `seen`.
            const auto before = m_watchedFiles.constFind(path);
            const bool unchanged = before != m_watchedFiles.constEnd() && before->size == now.size &&
                                   before->modified == now.modified;
            // Still being written, or seen for the first time: next scan.
            if (!unchanged) {
                seen.insert(path, now);
                continue;
            }
            // Taken already; its rename failed and nothing changed since.
            if (before->submitted) {
                seen.insert(path, *before);
                continue;
            }
            // The rename is tried only after addPltJob returned true; otherwise the file is
            // recorded as not submitted and tried again at the next scan. QFile::rename does not
            // overwrite, so an "a.plt.fin" left from earlier makes it fail.
            if (addPltJob(path, PlotDevicePlotterType, device) && !QFile::rename(path, path + kFinishedSuffix)) {
                qWarning() << "plt file" << path << "was plotted but cannot be renamed; it is not taken again";
                // Without this mark the unchanged file would be plotted at every scan. It lasts as
                // long as size and time stay the same: a rewritten file gets a fresh record and is
                // plotted as a new one.
                now.submitted = true;
            }
            seen.insert(path, now);
        }
    }
    m_watchedFiles.swap(seen);
}

void PlotMainWindow::on_pbAdd_clicked()
{
    ZanCoreApplication* a = app();
    if (!a)
        return;
    const QStringList filters = {QStringLiteral("All Support Files (*.mar *.maa *.sty)"),
                                 QStringLiteral("Marker Files (*.mar *.maa)"),
                                 QStringLiteral("Pattern Files (*.sty)")};
    const QString chosen = a->getOpenFileName(filters, QString(), QString());
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    const QString path = info.absoluteFilePath();
    // Lower case, so that "A.STY" opens like "a.sty". A suffix that matches none of the branches
    // is ignored.
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("sty")) {
        openPatternFile(path);
    } else if (suffix == QLatin1String("maa") || suffix == QLatin1String("mar")) {
        openMarkerFile(path);
    } else if (suffix == QLatin1String("plt")) {
        // No dialog asks for a device here, so the first one marked as default takes the file.
        // Without a default nothing is submitted.
        for (const PlotDeviceInfo& device : m_devices) {
            if (device.isDefault) {
                addPltJob(path, PlotDevicePlotterType, device);
                return;
            }
        }
    }
}

void PlotMainWindow::keepJobDocument(const AbstractPlotJobPtr& job, const DocumentPtr& document,
                                     const boost::shared_ptr<ZanDialog>& dialog)
{
    // Both maps use the job as key and must change together: hasJobDocument asks only the first,
    // while editing needs both. The entries share ownership, so document and dialog live until
    // forgetJobDocument.
    m_jobDocuments.insert(job, document);
    m_jobDialogs.insert(job, dialog);
}

void PlotMainWindow::forgetJobDocument(const AbstractPlotJobPtr& job)
{
    m_jobDocuments.remove(job);
    m_jobDialogs.remove(job);
}

void PlotMainWindow::openPatternFile(const QString& path)
{
    // These two settings are static and openMarkerFile makes them with other arguments, so they
    // are set again before each load.
    AbstrIteratorGroup::registerImplementation(&PatternIteratorGroup::create);
    Sewing::setCreator(&g_Createur_Coutures_Patt);

    XJsonObject options = documentOptions(path);
    options[QStringLiteral("attribute")] = XJsonValue(1);
    bool ok = true;
    const boost::shared_ptr<DocumentPat> document = DocumentPat::load(options, &ok);
    if (!document) {
        showError(tr("This document can not be open"), QStringLiteral("Error"));
        return;
    }
    // A document with `ok` false was read in part: the user is warned and may still plot the rest.
    // Only a null document ends the opening.
    if (!ok)
        showWarning(tr("Some pieces could not be read and were ignored"));

    const boost::shared_ptr<PlotDialog> dialog(
        new PlotDialog(document, document->name(), PlotOptions::loadFromPreferences(), this));
    connect(dialog.get(), &QDialog::rejected, document.get(), &DocumentPat::plotCanceled);
    if (dialog->exec() != QDialog::Accepted)
        return;
    PlotJob plotJob = acceptedPatternJob(*dialog, *document);
    // Read before setScale below, because the paper element must carry the scales without the
    // device's calibration.
    const double scaleX = plotJob.scaleX();
    const double scaleY = plotJob.scaleY();
    const PlotDeviceInfo device = dialog->currentDeviceInfo();
    // This model's calibration goes into the drawing, not into the paper's scale.
    if (device.model.contains(kDocumentModel))
        plotJob.setScale(plotJob.scaleX() * device.scaleX, plotJob.scaleY() * device.scaleY);
    QDomDocument xml = document->plotSVG(plotJob);
    const AbstractPlotJobPtr job = startPlot(Vantrel2::instance(), xml, device, scaleX, scaleY);
    if (!job)
        return;
    // Done before the dialog is kept, so that Edit reopens it without the device list.
    dialog->hideDeviceWidget();
    keepJobDocument(job, document, dialog);
}

void PlotMainWindow::openMarkerFile(const QString& path)
{
    AbstrIteratorGroup::registerImplementation(&MarkerIteratorGroup::create);
    Sewing::setCreator(&creatorSewingStandard);

    bool ok = true;
    const boost::shared_ptr<DocumentMak> document = DocumentMak::load(documentOptions(path), ok);
    if (!document) {
        showError(tr("This document can not be open"), QStringLiteral("Error"));
        return;
    }
    // Serves this function only. It must outlive the loop below, which uses the device widget
    // obtained from it.
    std::unique_ptr<PlotItemDialog> dialog(new PlotItemDialog(document, document->firstPage(), this));
    if (dialog->exec() != QDialog::Accepted)
        return;
    PlotDeviceWidget* deviceWidget = nullptr;
    const QList<QDomDocument> xmls = acceptedMarkerPlots(*dialog, *document, deviceWidget);
    // The copy is a handle to the same document; it is taken because the list is const and
    // startPlot needs a document it can change.
    for (QDomDocument xml : xmls) {
        const AbstractPlotJobPtr job = startMarkerPlot(*this, xml, deviceWidget);
        if (!job)
            continue;
        // One marker may give several jobs, and each accepted one gets a dialog of its own for
        // Edit. A refused plot is skipped and the others still go out.
        const boost::shared_ptr<PlotItemDialog> reopen(new PlotItemDialog(document, document->firstPage(), this));
        reopen->hideDeviceWidget();
        keepJobDocument(job, document, reopen);
    }
}

void PlotMainWindow::on_pbEdit_clicked()
{
    PlotJobTableWidget* table = m_ui->tblJobs;
    const QList<PlotJobTableRow*> selected = table->selectedRows();
    if (selected.size() != 1)
        return;
    PlotJobTableRow* row = selected.first();
    const int index = row->rowIndexInTable();
    if (index < 0)
        return;
    const int rows = table->rowCount();
    // Counts the rows below the edited one: with 5 rows and index 1 it is 5 - 1 - 1 = 3. The index
    // is taken before editing, since the rows may change during it.
    editPlotJob(row->plotJob(), rows - index - 1);
    table->sortRows();
    // Selects the same position again, not a particular job, and nothing when the table has become
    // shorter.
    if (index < table->rowCount())
        table->selectRow(index);
}

void PlotMainWindow::editPlotJob(const AbstractPlotJobPtr& job, int place)
{
    // A job that is already being processed is left alone, as is one without a kept document, such
    // as a job from a watched folder.
    if (!job || !m_jobDocuments.contains(job) || job->status() == PlotJobProcessing)
        return;
    // False means "not a pattern job", not "not edited". A pattern dialog that was cancelled
    // returns true, so the marker route is not tried after it.
    if (!editPatternJob(job, place))
        editMarkerJob(job, place);
}

bool PlotMainWindow::editPatternJob(const AbstractPlotJobPtr& job, int place)
{
    // value() gives a null pointer for an unknown job, and the cast gives null for a document of
    // another kind; both end in the return of false below.
    const boost::shared_ptr<DocumentPat> document = boost::dynamic_pointer_cast<DocumentPat>(m_jobDocuments.value(job));
    const boost::shared_ptr<PlotDialog> dialog = boost::dynamic_pointer_cast<PlotDialog>(m_jobDialogs.value(job));
    if (!document || !dialog)
        return false;
    if (dialog->exec() != QDialog::Accepted)
        return true;
    const PlotJob plotJob = acceptedPatternJob(*dialog, *document);
    const PlotDeviceInfo device = dialog->currentDeviceInfo();
    QDomDocument xml = document->plotSVG(plotJob);
    // The old job goes only once its replacement is accepted.
    const AbstractPlotJobPtr added = startPlot(Vantrel2::instance(), xml, device, plotJob.scaleX(), plotJob.scaleY());
    if (!added)
        return true;
    // The local shared pointers keep document and dialog alive past this removal, so that they can
    // be kept again under the new job.
    forgetJobDocument(job);
    job->cancel();
    // Negative moves the job up: with 3 rows below the old one, the new job rises by 3.
    added->changePriority(-place);
    keepJobDocument(added, document, dialog);
    return true;
}

bool PlotMainWindow::editMarkerJob(const AbstractPlotJobPtr& job, int place)
{
    const boost::shared_ptr<DocumentMak> document = boost::dynamic_pointer_cast<DocumentMak>(m_jobDocuments.value(job));
    const boost::shared_ptr<PlotItemDialog> dialog =
        boost::dynamic_pointer_cast<PlotItemDialog>(m_jobDialogs.value(job));
    if (!document || !dialog)
        return false;
    if (dialog->exec() != QDialog::Accepted)
        return true;
    PlotDeviceWidget* deviceWidget = nullptr;
    const QList<QDomDocument> xmls = acceptedMarkerPlots(*dialog, *document, deviceWidget);
    // Taken once from the old job, so that each replacement carries the same name instead of the
    // one made by toSVG.
    const QString name = job->name();
    for (QDomDocument xml : xmls) {
        setNewPlotJobName(xml, name);
        const AbstractPlotJobPtr added = startMarkerPlot(*this, xml, deviceWidget);
        if (!added)
            continue;
        // The old job goes only once a replacement is accepted; again is harmless.
        forgetJobDocument(job);
        // Reached only after an accepted plot; when all are refused the old job stays queued and
        // keeps its document. The replacements share the one dialog.
        job->cancel();
        added->changePriority(-place);
        keepJobDocument(added, document, dialog);
    }
    return true;
}

} // namespace Vantrel
} // namespace ZanSystem
