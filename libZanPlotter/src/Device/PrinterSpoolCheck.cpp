/*
 * Turns CUPS's answers about a printer into one translated sentence, before a job is painted and
 * after it was submitted. Both functions hold the print system lock while they use libcups, and an
 * empty string means there is nothing to report. submissionError makes no request of its own but
 * reads the last status, so another CUPS call in between would replace the answer it is after.
 */
#include "PrinterSpoolCheck.h"

#include "PrintSystemLock.h"

#include <QCoreApplication>

#include <cups/cups.h>

namespace ZanSystem {
namespace Plot {

namespace {

const char* const kContext = "ZanSystem::Plot::PlotDevicePrinter";

QString refusedText(const QString& printerName, const QString& words)
{
    return QCoreApplication::translate(kContext, "The printer %1 refused the job: %2").arg(printerName, words);
}

} // namespace

QString PrinterSpoolCheck::refusal(const QString& printerName)
{
    // Qt names an instance "queue/instance"; CUPS takes the two apart.
    const QByteArray queue = printerName.section(QLatin1Char('/'), 0, 0).toUtf8();
    // Everything after the first slash: "office/duplex" gives queue "office" and instance
    // "duplex". A plain "office" leaves this empty, and null is passed for the instance.
    const QByteArray instance = printerName.section(QLatin1Char('/'), 1).toUtf8();
    const PrintSystemLock lock;
    cups_dest_t* dest =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), instance.isEmpty() ? nullptr : instance.constData());
    if (!dest)
        return QString(); // not a CUPS queue: Qt's own checks decide
    QString words;
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    if (accepting && qstrcmp(accepting, "false") == 0) {
        words = QString::fromUtf8(ippErrorString(IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS));
        const char* message = cupsGetOption("printer-state-message", dest->num_options, dest->options);
        if (message && *message)
            words += QStringLiteral(" (%1)").arg(QString::fromUtf8(message));
    }
    // The texts taken from the options were copied into QStrings above, so the destination can go
    // now.
    cupsFreeDests(1, dest);
    return words.isEmpty() ? QString() : refusedText(printerName, words);
}

QString PrinterSpoolCheck::submissionError(const QString& printerName)
{
    const PrintSystemLock lock;
    const ipp_status_t status = cupsLastError();
    // IPP numbers its successful answers lowest, and this is the last of them.
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return QString();
    QString words = QString::fromUtf8(ippErrorString(status));
    const QString message = QString::fromUtf8(cupsLastErrorString());
    if (!message.isEmpty() && message != words)
        words = QStringLiteral("%1 (%2)").arg(message, words);
    return refusedText(printerName, words);
}

} // namespace Plot
} // namespace ZanSystem
