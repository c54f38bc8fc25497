#pragma once

#include "Dialog/PrintPreviewDialog.h"
#include "PlotJobImpl.h"
#include "PlotJobInfo.h"
#include "ZanTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <boost/shared_ptr.hpp>

#include <functional>

class QPrinter;
class QWidget;

namespace ZanSystem {
namespace Plot {

// A job shown as printed pages before it is submitted. It works on a copy
// of the job, made ready for its printer once (a printer job is turned
// then), and paints that copy whenever its window asks for pages. Once
// shown it lives until its window finishes.
class PlotPrintPreview : public QObject
{
    Q_OBJECT
public:
    PlotPrintPreview(const PlotJobInfo& job, QWidget* parent);
    // The window goes with the preview: it paints through the preview's printer.
    ~PlotPrintPreview() override;

    // Opens a preview of `job` whose plot requests go to `slot` of
    // `receiver`; `jobXml` is kept for the submission. False with `error`
    // when it cannot be shown, and then nothing of it is left.
    template <typename Receiver>
    static bool open(const PlotJobInfo& job, const QString& jobXml, QWidget* parent, Receiver* receiver,
                     void (Receiver::*slot)(void*), QString& error)
    {
        auto* preview = new PlotPrintPreview(job, parent);
        preview->jobXml = jobXml;
        if (PrintPreviewDialog* window = preview->dialog())
            QObject::connect(window, &PrintPreviewDialog::plotRequest, receiver, slot);
        return showOrDiscard(preview, error);
    }

    // A plot from the window `dlg`: a copy of its previewed job, of
    // `deviceType`, goes to `add` (a refusal is not reported), the window
    // closes when `closeWindow` says so, and a job taken goes to the engine.
    using Submit = std::function<PlotJobImplPtr(const PlotJobInfo& job, const PlotPrintPreview& preview)>;
    static void plotFromDialog(void* dlg, PlotDeviceType deviceType, const Submit& add, bool closeWindow = false);

    // Empty when shown, else why not.
    QString show();
    // Null when there is no printer.
    PrintPreviewDialog* dialog() const;
    void close();

    // The job previewed, which is also the one submitted from the preview.
    const PlotJobInfo& jobInfo() const;
    // Null when createPrinter failed; error() then says why.
    QPrinter* printer() const;
    const QString& error() const;

    // The raw job XML, for a creator that stores it.
    QString jobXml;

private slots:
    void onDialogFinished(int result);
    void onPrintRequested(QPrinter* printer);

private:
    // Shows `preview`; one that cannot be shown is deleted at once, as it
    // would never finish.
    static bool showOrDiscard(PlotPrintPreview* preview, QString& error);

    PlotJobInfo m_jobInfo;
    boost::shared_ptr<QPrinter> m_printer;
    QPointer<PrintPreviewDialog> m_dialog;
    QString m_error;
};

} // namespace Plot
} // namespace ZanSystem
