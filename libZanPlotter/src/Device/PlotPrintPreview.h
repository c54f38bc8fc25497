#pragma once

#include "PlotJobInfo.h"

#include <QObject>
#include <QString>

#include <boost/shared_ptr.hpp>

class QPrinter;
class QWidget;

namespace ZanSystem {
namespace Plot {

// A job shown as printed pages before it is submitted. It works on a copy
// of the job, made ready for its printer once (a printer job is turned
// then), and paints that copy whenever its window asks for pages.
class PlotPrintPreview : public QObject
{
    Q_OBJECT
public:
    PlotPrintPreview(const PlotJobInfo& job, QWidget* parent);
    ~PlotPrintPreview() override;

    // The job previewed, which is also the one submitted from the preview.
    const PlotJobInfo& jobInfo() const;
    // Null when createPrinter failed; error() then says why.
    QPrinter* printer() const;
    const QString& error() const;

    // The raw job XML, for a creator that stores it.
    QString jobXml;

private slots:
    void onPrintRequested(QPrinter* printer);

private:
    PlotJobInfo m_jobInfo;
    boost::shared_ptr<QPrinter> m_printer;
    QString m_error;
};

} // namespace Plot
} // namespace ZanSystem
