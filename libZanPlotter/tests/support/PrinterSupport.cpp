/*
 * Lets tests check what was really printed through a private CUPS server. A test notes the spool's
 * documents, prints, waits for the new document of its job and measures it; printedDrawing does
 * the measuring by chaining pdfInfo, pdfPage and inkBounds. The PDF work is done by the pdfinfo
 * and pdftoppm programs, run as child processes. Failures come back as empty strings, null images,
 * false or zero pages, which the caller has to check.
 */
#include "support/PrinterSupport.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace ZanTest {

namespace {

bool run(const QString& program, const QStringList& arguments, QByteArray* output)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot be started also ends here, since waitForFinished then returns false.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

} // namespace

QString cupsUnavailableReason(const QString& dir)
{
    if (dir.isEmpty())
        return QStringLiteral("no private CUPS server for this test executable");
    // A file of this name in the fixture's folder holds the reason as text, and it is preferred to
    // the general message below.
    QFile unavailable(dir + QStringLiteral("/unavailable"));
    if (unavailable.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(unavailable.readAll()).trimmed();
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (!names.contains(QStringLiteral("ZanPdf")) || !names.contains(QStringLiteral("ZanPdfMargins")))
        return QStringLiteral("the private CUPS server's queues are not listed (CTest starts the server; by hand: "
                              "bash libZanPlotter/tests/support/cups/cups-fixture.sh start %1)")
            .arg(dir);
    return QString();
}

QStringList cupsSpoolDocuments(const QString& dir)
{
    QDir spool(dir + QStringLiteral("/spool"));
    QStringList documents;
    // CUPS pads job numbers with zeros, so sorting by name sorts by age: d00009-001 comes before
    // d00010-001.
    for (const QString& name : spool.entryList({QStringLiteral("d*-001")}, QDir::Files, QDir::Name))
        documents.append(spool.filePath(name));
    return documents;
}

QString waitForNewSpoolDocument(const QStringList& before, const QString& jobName, int timeoutMs,
                                const QString& dir)
{
    // The job's control file "c<id>" beside its document "d<id>-001" holds its name.
    const auto ofJob = [&](const QString& document) {
        const QFileInfo info(document);
        // For d00012-001 this drops the "d", keeps the part before the dash and opens c00012.
        QFile control(info.dir().filePath(QLatin1Char('c') + info.fileName().mid(1).section(QLatin1Char('-'), 0, 0)));
        // This is a plain byte search in a binary file, so a job name contained in another job's
        // name matches both.
        return control.open(QIODevice::ReadOnly) && control.readAll().contains(jobName.toUtf8());
    };
    QString found;
    waitFor(
        [&] {
            for (const QString& document : cupsSpoolDocuments(dir)) {
                // A file may exist before its data arrives, so an empty one is passed over and
                // looked at again on the next round.
                if (!before.contains(document) && QFileInfo(document).size() > 0 && ofJob(document)) {
                    found = document;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

bool pdfInfo(const QString& pdf, int& pages, QSizeF& pointSize)
{
    QByteArray output;
    if (!run(QStringLiteral("pdfinfo"), {pdf}, &output))
        return false;
    const QString text = QString::fromLocal8Bit(output);
    const QRegularExpressionMatch count = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text);
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(text);
    // The outputs are set only when both lines were found; on failure the caller's values stay as
    // they were.
    if (!count.hasMatch() || !size.hasMatch())
        return false;
    pages = count.captured(1).toInt();
    pointSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return true;
}

QImage pdfPage(const QString& pdf, int page, int dpi)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    const QString number = QString::number(page);
    // With -singlefile the output name gets no page number, so the result is exactly the base name
    // plus ".pgm".
    if (!run(QStringLiteral("pdftoppm"),
             {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), number,
              QStringLiteral("-l"), number, QStringLiteral("-singlefile"), pdf, base},
             nullptr))
        return QImage();
    // The constructor reads the pixels at once, before the temporary folder is removed on return.
    return QImage(base + QStringLiteral(".pgm"));
}

QRect inkBounds(const QImage& image)
{
    // A null rectangle united with another gives the other, so the first dark pixel sets the box.
    QRect bounds;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            // One byte is one pixel after the conversion; 127 counts as ink, 128 does not.
            if (line[x] < 128)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

PrintedDrawing printedDrawing(const QString& pdf)
{
    constexpr int kDpi = 20; // dots per inch: half a millimetre a dot is enough
    constexpr double kCmPerInch = 2.54;
    PrintedDrawing drawing;
    QSizeF points;
    int pages = 0;
    if (!pdfInfo(pdf, pages, points))
        return drawing;
    const QRect ink = inkBounds(pdfPage(pdf, 1, kDpi));
    if (ink.isNull())
        return drawing;
    drawing.pages = pages;
    // Ink 100 dots wide and 50 high gives 100 * 2.54 / 20 = 12.7 cm and 6.35 cm.
    drawing.longSide = std::max(ink.width(), ink.height()) * kCmPerInch / kDpi;
    drawing.shortSide = std::min(ink.width(), ink.height()) * kCmPerInch / kDpi;
    return drawing;
}

} // namespace ZanTest
