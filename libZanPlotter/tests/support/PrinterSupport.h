#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace ZanTest {

// The fixture's folder, for the test executables built with it.
inline QString cupsFixtureDir()
{
#ifdef ZAN_CUPS_DIR
    return QStringLiteral(ZAN_CUPS_DIR);
#else
    return QString();
#endif
}

// The fixture's server as CUPS_SERVER names it; empty without the fixture.
inline QString cupsFixtureServer()
{
    const QString dir = cupsFixtureDir();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/cups.sock");
}

// Points CUPS at the fixture's server while it lives (made before anything
// asks for printers); the test main's isolation comes back after it, so the
// later tests of one program run see no printer.
class CupsFixtureScope
{
public:
    CupsFixtureScope()
        : m_old(qgetenv("CUPS_SERVER"))
        , m_active(!cupsFixtureServer().isEmpty() && qputenv("CUPS_SERVER", cupsFixtureServer().toLocal8Bit()))
    {
    }
    ~CupsFixtureScope() { qputenv("CUPS_SERVER", m_old); }
    CupsFixtureScope(const CupsFixtureScope&) = delete;
    CupsFixtureScope& operator=(const CupsFixtureScope&) = delete;
    bool isActive() const { return m_active; }

private:
    const QByteArray m_old;
    const bool m_active;
};

// Why the private CUPS server of the test fixture is not there; empty when
// its queues "ZanPdf" (default) and "ZanPdfMargins" are ready.
QString cupsUnavailableReason(const QString& dir = cupsFixtureDir());
// The documents the server has kept, oldest first.
QStringList cupsSpoolDocuments(const QString& dir = cupsFixtureDir());
// Waits until the server keeps a document besides `before` of a job named
// `jobName` (tests run in parallel); empty on time-out.
QString waitForNewSpoolDocument(const QStringList& before, const QString& jobName, int timeoutMs = 10000,
                                const QString& dir = cupsFixtureDir());

// pdfinfo of a PDF: its page count and first page size in points; false when
// it does not read.
bool pdfInfo(const QString& pdf, int& pages, QSizeF& pointSize);
// A page rendered by pdftoppm in grey at `dpi`; null when it does not render.
QImage pdfPage(const QString& pdf, int page, int dpi);
// The box of all pixels darker than mid-grey; null when there are none.
QRect inkBounds(const QImage& image);

// What a spooled document shows: its page count and the sides of the
// drawing on its first page in cm, longer first, whichever way the page is
// turned; pages is 0 when the document does not read or shows nothing.
struct PrintedDrawing
{
    int pages = 0;
    double longSide = 0.0;  // cm
    double shortSide = 0.0; // cm
};
PrintedDrawing printedDrawing(const QString& pdf);

} // namespace ZanTest

#define ZAN_REQUIRE_CUPS()                                                                                   \
    do {                                                                                                     \
        const QString zanCupsReason = ZanTest::cupsUnavailableReason();                                      \
        if (!zanCupsReason.isEmpty())                                                                        \
            GTEST_SKIP() << zanCupsReason.toStdString();                                                     \
    } while (0)
