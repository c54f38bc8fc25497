#pragma once

#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace ZanTest {

// Why the private CUPS server of the test fixture is not there; empty when
// its queues "ZanPdf" (default) and "ZanPdfMargins" are ready.
QString cupsUnavailableReason();
// The documents the server has kept, oldest first.
QStringList cupsSpoolDocuments();
// Waits until the server keeps a document besides `before`; empty on time-out.
QString waitForNewSpoolDocument(const QStringList& before, int timeoutMs = 10000);

// pdfinfo of a PDF: its page count and first page size in points; false when
// it does not read.
bool pdfInfo(const QString& pdf, int& pages, QSizeF& pointSize);
// A page rendered by pdftoppm in grey at `dpi`; null when it does not render.
QImage pdfPage(const QString& pdf, int page, int dpi);
// The box of all pixels darker than mid-grey; null when there are none.
QRect inkBounds(const QImage& image);

} // namespace ZanTest

#define ZAN_REQUIRE_CUPS()                                                                                   \
    do {                                                                                                     \
        const QString zanCupsReason = ZanTest::cupsUnavailableReason();                                      \
        if (!zanCupsReason.isEmpty())                                                                        \
            GTEST_SKIP() << zanCupsReason.toStdString();                                                     \
    } while (0)
