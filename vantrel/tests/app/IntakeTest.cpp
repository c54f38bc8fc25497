/*
 * Feeds plot files, patterns and markers into the main window by its different roads (direct call,
 * watched folder, open-file dialog) and reads what reached the engine: the number of add calls,
 * the XML sent and the priority deltas. The fixture offers one plotter, "Cutter", watches a
 * temporary folder and has the plot dialogs answered by a switch. That switch and the preferences
 * are shared by the whole process, so they are set before a test and the switches are turned back
 * after it. Most watch tests call the scan by hand, which makes the number of looks exact; two let
 * the timer run.
 */
#include "WindowFixture.h"

#include "DocumentPat.h"
#include "DocumentPlotDialog.h"
#include "IteratorGroups.h"
#include "PatternIteratorGroup.h"
#include "Performance.h"
#include "PlotOptions.h"
#include "Sewing.h"
#include "Vantrel2.h"

#include "Hpgl/HpglJobImport.h"

#include "Json/xjsonobject.h"

#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;

namespace {

// Parsed and placed behind the paper element of a job; its plotter element is what the tests count
// in the XML sent.
const char* const kCutterXml = "<device><plotter name=\"Cutter\"/></device>";

// The window with one plotter whose folder is watched, its dialogs
// answered by the test switch.
class Intake : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(m_folder.isValid());
        DocumentPlotDialog::setTestAnswer(QDialog::Accepted);
        DocumentPlotDialog::resetExecCount();
        // Saves default options, since the calibration test leaves scales of 1.25 and 0.75 in the
        // preferences.
        PlotOptions::saveToPreferences(PlotOptions());
        Performance::instance()->setBool(QString::fromLatin1(Performance::kFoldWatcherEnabled), true);
    }

    void TearDown() override
    {
        // Neither QDialog::Rejected (0) nor QDialog::Accepted (1), so no answer is left set for
        // later tests.
        DocumentPlotDialog::setTestAnswer(-1);
        Performance::instance()->setBool(QString::fromLatin1(Performance::kFoldWatcherEnabled), false);
        WindowFixture::TearDown();
    }

    // The two scales and the four margins all differ, so a swapped attribute shows up in the XML.
    // Scale 2 by 0.5 is what a job gets when its caller names none.
    PlotDeviceInfo cutter(const QString& model = QStringLiteral("M")) const
    {
        PlotDeviceInfo device = plotter(QStringLiteral("Cutter"));
        device.model = model;
        device.isDefault = true;
        device.deviceXml = QString::fromLatin1(kCutterXml);
        device.pltFileDirectory = m_folder.path();
        device.scaleX = 2.0;
        device.scaleY = 0.5;
        // Index of the single paper appended below.
        device.currentPaperIndex = 0;
        PlotPaperInfo paper;
        paper.sizeX = 180.0;
        paper.sizeY = 900.0;
        paper.marginTop = 1.0;
        paper.marginLeft = 2.0;
        paper.marginRight = 3.0;
        paper.marginBottom = 4.0;
        device.papers << paper;
        return device;
    }

    // The cutter offered by the started service.
    void startWith(const PlotDeviceInfo& device)
    {
        // The devices are set before the click, since starting the service is what brings them
        // into the window.
        m_engine->setDevices({device});
        m_ui->pbServerStart->click();
        ASSERT_EQ(m_window->devices().size(), 1);
    }

    // QFile::copy does not overwrite, so a name can be placed once per test; a second copy under
    // the same name fails the check here.
    QString place(const QString& fixture, const QString& name = QString())
    {
        const QString target = m_folder.filePath(name.isEmpty() ? fixture : name);
        EXPECT_TRUE(QFile::copy(ZanTest::dataFile(QStringLiteral("intake/") + fixture), target));
        return target;
    }

    // Sorted by name, so the comparisons do not depend on the order in which the file system lists
    // the folder.
    QStringList folderFiles() const
    {
        QStringList names = QDir(m_folder.path()).entryList(QDir::Files);
        names.sort();
        return names;
    }

    // Gives a null element when the text does not parse or has no jobHeader directly under its
    // root; its attributes then read as empty and the comparison fails.
    static QDomElement header(const QString& xml)
    {
        QDomDocument job;
        job.setContent(xml);
        return job.documentElement().firstChildElement(QStringLiteral("jobHeader"));
    }

    // Answers the next open-file dialog with `path`.
    static ZanTest::ModalAnswer* answerFile(const QString& path, QStringList* filters = nullptr)
    {
        // Owned by the caller, which must have it in place before the click that opens the dialog:
        // the click does not return until the dialog is answered.
        return new ZanTest::ModalAnswer([path, filters](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog)
                return;
            if (filters)
                *filters = dialog->nameFilters();
            // Through the dialog's own choice: a typed name the filters hide
            // is what a user types too.
            dialog->selectFile(path);
            // QFileDialog declares accept() protected, while QDialog has it public. The call is
            // virtual, so the file dialog's own accept() still runs.
            static_cast<QDialog*>(dialog)->accept();
        }, true);
    }

    // New for each test, like the fixture itself, and removed with its files after TearDown.
    QTemporaryDir m_folder;
};

// One submission and its outcome. An empty refusal means the engine accepts; paper and device tell
// whether those elements are expected in the XML sent, and warned whether a message box is.
struct StartPlotCase
{
    const char* label;
    const char* job;
    const char* deviceXml;
    const char* refusal;
    bool paper;
    bool device;
    bool warned;
};

} // namespace

TEST_F(Intake, StartPlotAddsPaperAndDeviceAndWarnsOfRefusals)
{
    // Paper and device go into the jobHeader, so without one the job is sent with neither. A
    // device fragment that does not parse costs the job its device element but not its paper. The
    // refusal "cancelled" makes no job and stays silent, while another one is shown word for word.
    const StartPlotCase cases[] = {
        {"header", "<plotJob><jobHeader name=\"a\"/></plotJob>", kCutterXml, "", true, true, false},
        {"no header", "<plotJob><canvas/></plotJob>", kCutterXml, "", false, false, false},
        {"broken fragment", "<plotJob><jobHeader name=\"a\"/></plotJob>", "<device><plotter", "", true, false, false},
        {"cancelled", "<plotJob><jobHeader name=\"a\"/></plotJob>", kCutterXml, "cancelled", true, true, false},
        {"refused", "<plotJob><jobHeader name=\"a\"/></plotJob>", kCutterXml, "PAPER_NOT_AVALIABLE", true, true,
         true},
    };
    for (const StartPlotCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears the engine between cases, so the single add call expected below is the one of
        // this case.
        m_engine->reset();
        m_engine->setRefusal(QString::fromLatin1(c.refusal));
        PlotDeviceInfo device = cutter();
        device.deviceXml = QString::fromLatin1(c.deviceXml);
        QDomDocument job;
        ASSERT_TRUE(job.setContent(QString::fromLatin1(c.job)));
        SeenBox seen;
        AbstractPlotJobPtr made;
        {
            std::unique_ptr<ZanTest::ModalAnswer> answer(recordBox(seen));
            // The scales given here win over the device's own 2 and 0.5, as the paper attributes
            // show further down.
            made = m_window->startPlot(Vantrel2::instance(), job, device, 1.5, 2.5);
        }
        // Counted for refused jobs too, and for the job without a header: the engine is asked in
        // each case.
        EXPECT_EQ(m_engine->addCalls(), 1);
        EXPECT_EQ(bool(made), QString::fromLatin1(c.refusal).isEmpty());
        EXPECT_EQ(seen.count, c.warned ? 1 : 0);
        if (c.warned) {
            EXPECT_EQ(seen.title, QStringLiteral("Warning"));
            EXPECT_EQ(seen.text, QStringLiteral("PAPER_NOT_AVALIABLE"));
        }
        const QString xml = m_engine->lastXml();
        // Matches a line break followed by exactly one blank and a tag, as QDomDocument writes it
        // with an indent of 1.
        EXPECT_TRUE(xml.contains(QStringLiteral("\n <"))) << "indented by one blank";
        const PlotClientInfo client = m_engine->lastClient();
        // A job made at the window carries no network client.
        EXPECT_TRUE(client.address.isEmpty() && client.account.isEmpty() && !client.isNetworkClient);

        QDomDocument sent;
        ASSERT_TRUE(sent.setContent(xml));
        const QDomElement head = sent.documentElement().firstChildElement(QStringLiteral("jobHeader"));
        const QDomElement paper = head.firstChildElement(QStringLiteral("paper"));
        EXPECT_EQ(!paper.isNull(), c.paper);
        if (!paper.isNull()) {
            EXPECT_EQ(paper.attribute(QStringLiteral("plot_scale_x")), QStringLiteral("1.5"));
            EXPECT_EQ(paper.attribute(QStringLiteral("plot_scale_y")), QStringLiteral("2.5"));
            EXPECT_EQ(paper.attribute(QStringLiteral("sizeX")), QStringLiteral("180"));
            EXPECT_EQ(paper.attribute(QStringLiteral("sizeY")), QStringLiteral("900"));
            EXPECT_EQ(paper.attribute(QStringLiteral("marginTop")), QStringLiteral("1"));
            EXPECT_EQ(paper.attribute(QStringLiteral("marginLeft")), QStringLiteral("2"));
            EXPECT_EQ(paper.attribute(QStringLiteral("marginRight")), QStringLiteral("3"));
            EXPECT_EQ(paper.attribute(QStringLiteral("marginBottom")), QStringLiteral("4"));
            EXPECT_EQ(paper.nextSiblingElement().tagName(), c.device ? QStringLiteral("device") : QString())
                << "the device element follows the paper";
        }
        EXPECT_EQ(sent.elementsByTagName(QStringLiteral("plotter")).size(), c.device ? 1 : 0);
    }
}

TEST_F(Intake, StartPlotWithoutScaleTakesTheDevicesAndAJobReachesTheService)
{
    m_engine->setHoldJobs(true);
    QDomDocument job;
    ASSERT_TRUE(job.setContent(QStringLiteral("<plotJob><jobHeader name=\"a\"/></plotJob>")));
    // Without scale arguments the device's 2.0 and 0.5 are used, written as "2" and "0.5".
    const AbstractPlotJobPtr made = m_window->startPlot(Vantrel2::instance(), job, cutter());
    ASSERT_TRUE(made);
    const QDomElement paper = header(m_engine->lastXml()).firstChildElement(QStringLiteral("paper"));
    EXPECT_EQ(paper.attribute(QStringLiteral("plot_scale_x")), QStringLiteral("2"));
    EXPECT_EQ(paper.attribute(QStringLiteral("plot_scale_y")), QStringLiteral("0.5"));
    // No events are processed in between, so the row must have been added by the time startPlot
    // returns.
    ASSERT_EQ(m_ui->tblJobs->rowCount(), 1) << "the service's new job reached the table";
    EXPECT_EQ(m_ui->tblJobs->rows().first()->plotJob(), made);
    // The null engine is refused before anything is sent, so the call count stays at 1.
    EXPECT_FALSE(m_window->startPlot(nullptr, job, cutter())) << "no engine, no job";
    EXPECT_EQ(m_engine->addCalls(), 1);
}

TEST_F(Intake, RenamingAJobKeepsDocumentsWithoutHeaderOrName)
{
    // A name is replaced only where there is one already: a header without the attribute does not
    // gain it, and a document whose root is not plotJob is left as it was.
    const struct { const char* xml; const char* expected; } cases[] = {
        {"<plotJob><jobHeader name=\"old\"/></plotJob>", "new"},
        {"<plotJob><jobHeader/></plotJob>", ""},
        {"<other><jobHeader name=\"old\"/></other>", "old"},
    };
    for (const auto& c : cases) {
        QDomDocument job;
        ASSERT_TRUE(job.setContent(QString::fromLatin1(c.xml)));
        PlotMainWindow::setNewPlotJobName(job, QStringLiteral("new"));
        EXPECT_EQ(job.documentElement().firstChildElement(QStringLiteral("jobHeader")).attribute(QStringLiteral("name")),
                  QString::fromLatin1(c.expected))
            << c.xml;
    }
}

TEST_F(Intake, PltJobGoesThroughTheImportAtTheDevicesScale)
{
    const QString path = place(QStringLiteral("triangle.plt"));
    EXPECT_TRUE(m_window->addPltJob(path, PlotDevicePlotterType, cutter()));
    QDomDocument job;
    ASSERT_TRUE(job.setContent(m_engine->lastXml()));
    const QDomElement head = job.documentElement().firstChildElement(QStringLiteral("jobHeader"));
    // A plot file has its full path as job name, not the bare file name.
    EXPECT_EQ(head.attribute(QStringLiteral("name")), path);
    EXPECT_FALSE(head.firstChildElement(QStringLiteral("paper")).isNull());
    EXPECT_FALSE(head.firstChildElement(QStringLiteral("device")).isNull());
    const QDomElement paper = head.firstChildElement(QStringLiteral("paper"));
    EXPECT_EQ(paper.attribute(QStringLiteral("plot_scale_x")), QStringLiteral("2"));
    EXPECT_EQ(paper.attribute(QStringLiteral("sizeY")), QStringLiteral("900"));
    EXPECT_EQ(paper.attribute(QStringLiteral("marginBottom")), QStringLiteral("4"));
    EXPECT_EQ(paper.nextSiblingElement().tagName(), QStringLiteral("device"));

    // The same drawing through the import alone, at 0.0025 cm per unit times the device's scale.
    QDomDocument alone;
    QString error;
    // Serves as the reference for the paths in the job sent. At these scales a move of 400 units
    // becomes 400 * 0.0025 * 2 = 2 cm in x, and 400 * 0.0025 * 0.5 = 0.5 cm in y.
    ASSERT_TRUE(HpglJobImport::importFile(path, 2.0, 0.5, alone, error));
    const QDomNodeList sentPaths = job.elementsByTagName(QStringLiteral("path"));
    const QDomNodeList alonePaths = alone.elementsByTagName(QStringLiteral("path"));
    // Stops the test when the counts differ, as the loop below indexes both lists together.
    ASSERT_EQ(sentPaths.size(), alonePaths.size());
    for (int i = 0; i < sentPaths.size(); ++i) {
        const QDomNamedNodeMap a = sentPaths.at(i).attributes();
        const QDomNamedNodeMap b = alonePaths.at(i).attributes();
        // Equal counts plus a lookup by name compare the two sets completely, whatever order the
        // attributes are stored in.
        ASSERT_EQ(a.size(), b.size());
        for (int k = 0; k < a.size(); ++k)
            EXPECT_EQ(a.item(k).nodeValue(), b.namedItem(a.item(k).nodeName()).nodeValue());
    }
}

TEST_F(Intake, PltJobIsFalseWhenNoJobWasMade)
{
    const QString square = place(QStringLiteral("square.plt"));
    // No name, a missing file and an empty file all end before the engine is asked, hence the 0
    // calls below.
    EXPECT_FALSE(m_window->addPltJob(QString(), PlotDevicePlotterType, cutter()));
    EXPECT_FALSE(m_window->addPltJob(m_folder.filePath(QStringLiteral("none.plt")), PlotDevicePlotterType, cutter()));
    EXPECT_FALSE(m_window->addPltJob(place(QStringLiteral("empty.plt")), PlotDevicePlotterType, cutter()));
    EXPECT_EQ(m_engine->addCalls(), 0);

    m_engine->setThrowOnAdd(true);
    // The exception does not leave addPltJob; it turns into false, although the engine did count
    // the call.
    EXPECT_FALSE(m_window->addPltJob(square, PlotDevicePlotterType, cutter())) << "a throwing road made no job";
    EXPECT_EQ(m_engine->addCalls(), 1);

    m_engine->setThrowOnAdd(false);
    m_engine->setRefusal(QStringLiteral("cancelled"));
    // True therefore does not promise that a job exists, only that the file was read and handed
    // over without an exception.
    EXPECT_TRUE(m_window->addPltJob(square, PlotDevicePlotterType, cutter())) << "refused, but handled";
}

// The suffix is matched without regard to case, so older.PLT is taken and notes.txt is not. A file
// has to look the same in two scans before it is read.
TEST_F(Intake, WatchTakesSteadyFilesNewestFirstAndMarksThemFinished)
{
    startWith(cutter());
    const QString older = place(QStringLiteral("square.plt"), QStringLiteral("older.PLT"));
    const QString newer = place(QStringLiteral("triangle.plt"), QStringLiteral("newer.plt"));
    place(QStringLiteral("empty.plt"));
    place(QStringLiteral("square.plt"), QStringLiteral("notes.txt"));
    {
        QFile file(older);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Set back by a minute, because two files copied right after each other may carry the same
        // time and leave their order open.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    }

    m_window->watcherPlotterFileChanged();
    EXPECT_EQ(m_engine->addCalls(), 0) << "first seen: they may still be written";
    // The second look finds the files unchanged and takes them.
    m_window->watcherPlotterFileChanged();
    const QStringList xmls = m_engine->xmls();
    ASSERT_EQ(xmls.size(), 2) << "the empty file gives no job";
    EXPECT_EQ(header(xmls.at(0)).attribute(QStringLiteral("name")), newer);
    EXPECT_EQ(header(xmls.at(1)).attribute(QStringLiteral("name")), older);
    // ".fin" is appended to the whole name, so a finished file no longer ends in .plt and later
    // scans pass it by.
    EXPECT_EQ(folderFiles(), QStringList({QStringLiteral("empty.plt"), QStringLiteral("newer.plt.fin"),
                                          QStringLiteral("notes.txt"), QStringLiteral("older.PLT.fin")}));

    m_window->watcherPlotterFileChanged();
    EXPECT_EQ(m_engine->addCalls(), 2);
    EXPECT_TRUE(QFileInfo::exists(m_folder.filePath(QStringLiteral("empty.plt")))) << "stays, read again";
}

TEST_F(Intake, WatchWaitsForAGrowingFileToSettle)
{
    startWith(cutter());
    const QString path = m_folder.filePath(QStringLiteral("cut.plt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("IN;SP1;PU0,0;PD400,0;");
    // Moves the bytes from QFile's buffer to the file, so that the scan sees its new size while it
    // is still open for writing.
    file.flush();
    m_window->watcherPlotterFileChanged();
    file.write("PD400,400;");
    file.flush();
    // The file has grown since the first look, so this scan counts as a first look again.
    m_window->watcherPlotterFileChanged();
    EXPECT_EQ(m_engine->addCalls(), 0) << "grew since the last look";
    file.close();
    // Closing adds no bytes after the flush; this is the second look at the same content, and the
    // file is taken.
    m_window->watcherPlotterFileChanged();
    ASSERT_EQ(m_engine->addCalls(), 1);
    EXPECT_TRUE(m_engine->lastXml().contains(QStringLiteral("path")));
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral(".fin")));
}

TEST_F(Intake, WatchTakesAFileThatCannotBeRenamedOnce)
{
    startWith(cutter());
    place(QStringLiteral("square.plt"));
    // A finished file of the same name is in the way of the rename.
    place(QStringLiteral("triangle.plt"), QStringLiteral("square.plt.fin"));
    // The first scan notes the file, the second takes it and fails to rename it, and the last two
    // must remember that it is done even though it still ends in .plt.
    for (int scan = 0; scan < 4; ++scan)
        m_window->watcherPlotterFileChanged();
    EXPECT_EQ(m_engine->addCalls(), 1) << "one job, not one per scan";
    EXPECT_EQ(folderFiles(), QStringList({QStringLiteral("square.plt"), QStringLiteral("square.plt.fin")}));

    // Written again: a new plot of the same name is taken.
    QFile file(m_folder.filePath(QStringLiteral("square.plt")));
    // Appending changes the file, which makes it new to the watch. It then needs two scans to
    // settle, like a first arrival.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("PD0,100;");
    file.close();
    m_window->watcherPlotterFileChanged();
    m_window->watcherPlotterFileChanged();
    EXPECT_EQ(m_engine->addCalls(), 2);
}

TEST_F(Intake, WatchOffStartsTheClockButReadsNothing)
{
    Performance::instance()->setBool(QString::fromLatin1(Performance::kFoldWatcherEnabled), false);
    // Emptied first: reset(new ...) alone would build the new window while the old one still
    // exists.
    m_window.reset();
    m_window.reset(new PlotMainWindow);
    m_window->reInitialization();
    // The pointer taken in the set-up belonged to the window just destroyed and has to be fetched
    // again.
    m_ui = m_window->ui();
    m_window->setFolderWatchInterval(5);
    place(QStringLiteral("square.plt"));
    startWith(cutter());
    EXPECT_TRUE(m_window->folderWatchTimer().isActive());
    QElapsedTimer clock;
    clock.start();
    // 100 ms is about 20 periods of the 5 ms clock, enough for the two scans that would take the
    // file if the watch were on.
    while (clock.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(m_engine->addCalls(), 0);
    EXPECT_EQ(folderFiles(), QStringList(QStringLiteral("square.plt")));
}

TEST_F(Intake, WatchClockScansUntilStopAndNeverNestsScans)
{
    m_window.reset();
    m_window.reset(new PlotMainWindow);
    m_window->reInitialization();
    m_ui = m_window->ui();
    m_window->setFolderWatchInterval(10);
    startWith(cutter());
    place(QStringLiteral("square.plt"));
    // Chosen because this refusal opens a message box, whose own event loop keeps timers running:
    // that is where a second scan could start inside the first.
    m_engine->setRefusal(QStringLiteral("PAPER_NOT_AVALIABLE"));

    // The refusal's box stays open over several periods of the clock.
    int boxes = 0;
    // -1 means that the box has not been closed yet; the wait below looks for any other value.
    int callsWhileOpen = -1;
    QElapsedTimer open;
    // Called repeatedly while the box is open. It refers to the variables above, which are
    // declared earlier and so outlive it.
    ZanTest::ModalAnswer answer([&](QWidget* widget) {
        QMessageBox* box = qobject_cast<QMessageBox*>(widget);
        if (!box)
            return;
        // An invalid clock marks a box not seen before. It is counted and timed here, and left
        // open for 60 ms, about six periods of the 10 ms timer.
        if (!open.isValid()) {
            ++boxes;
            open.start();
        }
        if (open.elapsed() < 60)
            return;
        // Read before the click, while the scan is still held up by the box: 1 means that just the
        // scan which opened it has reached the engine.
        callsWhileOpen = m_engine->addCalls();
        // Makes a further box count as a new one instead of closing it at once.
        open.invalidate();
        box->button(QMessageBox::Ok)->click();
    }, true);
    ASSERT_TRUE(ZanTest::waitFor([&] { return callsWhileOpen >= 0; }, 5000));
    EXPECT_EQ(callsWhileOpen, 1) << "no scan ran inside the open box";
    EXPECT_EQ(boxes, 1);
    // The rename comes after the box is closed, so it has to be waited for.
    ASSERT_TRUE(ZanTest::waitFor([&] { return QFileInfo::exists(m_folder.filePath(QStringLiteral("square.plt.fin"))); },
                                 5000))
        << "a refused job's file is renamed all the same";
    EXPECT_TRUE(m_window->folderWatchTimer().isActive()) << "restarted after the scan";

    m_ui->pbServerStop->click();
    EXPECT_FALSE(m_window->folderWatchTimer().isActive());
}

TEST_F(Intake, AddOpensByTheLowerCaseSuffix)
{
    startWith(cutter());
    // Stored under an upper-case name; the choice between pattern and marker must not depend on
    // the case of the suffix.
    const QString pattern = place(QStringLiteral("shirt.sty"), QStringLiteral("SHIRT.STY"));
    QStringList filters;
    {
        std::unique_ptr<ZanTest::ModalAnswer> answer(answerFile(pattern, &filters));
        m_ui->pbAdd->click();
    }
    // Plot files are not among the filters, yet one that is typed in is accepted, as the next test
    // shows.
    EXPECT_EQ(filters, QStringList({QStringLiteral("All Support Files (*.mar *.maa *.sty)"),
                                    QStringLiteral("Marker Files (*.mar *.maa)"),
                                    QStringLiteral("Pattern Files (*.sty)")}));
    ASSERT_EQ(m_engine->addCalls(), 1) << "opened as a pattern";
    EXPECT_EQ(header(m_engine->lastXml()).attribute(QStringLiteral("name")), QStringLiteral("Shirt"));
}

TEST_F(Intake, AddSendsATypedPltToTheDefaultDevice)
{
    startWith(cutter());
    const QString plot = place(QStringLiteral("square.plt"), QStringLiteral("typed.plt"));
    {
        // The device is not asked for: the cutter is marked as the default and receives the job.
        std::unique_ptr<ZanTest::ModalAnswer> answer(answerFile(plot));
        m_ui->pbAdd->click();
    }
    ASSERT_EQ(m_engine->addCalls(), 1);
    EXPECT_EQ(header(m_engine->lastXml()).attribute(QStringLiteral("name")), plot);
    EXPECT_TRUE(QFileInfo::exists(plot)) << "a typed file is not renamed";
}

// Loading a pattern depends on two process-wide registrations. Clearing one of them is enough to
// make the load fail, and opening a pattern through the window puts both in place.
TEST_F(Intake, PatternOptionsNeedBothRegistrationsAndCarryTheFile)
{
    const QString path = place(QStringLiteral("shirt.sty"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    XJsonObject options;
    // JSON strings hold text, so the raw bytes of the file travel as Base64.
    options[QStringLiteral("workdata")] = XJsonValue(QString::fromLatin1(file.readAll().toBase64()));
    options[QStringLiteral("attribute")] = XJsonValue(1);
    options[QStringLiteral("workname")] = XJsonValue(path);
    bool ok = true;
    AbstrIteratorGroup::registerImplementation(nullptr);
    EXPECT_FALSE(DocumentPat::load(options, &ok)) << "the stand-in refuses without the registrations";

    m_engine->setHoldJobs(true);
    m_window->openPatternFile(path);
    EXPECT_EQ(AbstrIteratorGroup::registeredImplementation(), &PatternIteratorGroup::create);
    EXPECT_EQ(Sewing::creator(), &g_Createur_Coutures_Patt);
    ASSERT_EQ(m_engine->addCalls(), 1);
    EXPECT_EQ(m_engine->lastXml().count(QStringLiteral("<path")), 2);
}

TEST_F(Intake, PatternLoadFailuresAreShown)
{
    // A file that cannot be read at all gives an error and no job. One with damaged pieces gives a
    // warning, and the pieces that remain are still sent as a job.
    const struct { const char* fixture; const char* title; const char* text; int jobs; } cases[] = {
        {"garbled.sty", "Error", "This document can not be open", 0},
        {"torn.sty", "Warning", "Some pieces could not be read and were ignored", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        m_engine->reset();
        SeenBox seen;
        {
            std::unique_ptr<ZanTest::ModalAnswer> answer(recordBox(seen));
            m_window->openPatternFile(place(QString::fromLatin1(c.fixture)));
        }
        EXPECT_EQ(seen.count, 1);
        EXPECT_EQ(seen.title, QString::fromLatin1(c.title));
        EXPECT_EQ(seen.text, QString::fromLatin1(c.text));
        EXPECT_EQ(m_engine->addCalls(), c.jobs);
    }
}

// For the matching model the canvas scale is the saved option times the device's scale: 1.25 * 2 =
// 2.5 and 0.75 * 0.5 = 0.375. The lower-case name does not match and keeps 1.25 and 0.75, while
// text after the matching part is allowed. The paper shows the plain options in both cases.
TEST_F(Intake, CalibratedModelScalesOnlyThePlotJob)
{
    PlotOptions options;
    options.scaleX = 1.25;
    options.scaleY = 0.75;
    PlotOptions::saveToPreferences(options);
    const struct { const char* model; const char* canvasX; const char* canvasY; } cases[] = {
        {"VORK-2-180/205 wide", "2.5", "0.375"},
        {"vork-2-180/205", "1.25", "0.75"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        m_engine->reset();
        m_engine->setDevices({cutter(QString::fromLatin1(c.model))});
        // A name of its own for each case, because the copy does not overwrite the file of the
        // case before.
        m_window->openPatternFile(place(QStringLiteral("shirt.sty"), QStringLiteral("%1.sty").arg(qHash(c.model))));
        QDomDocument job;
        ASSERT_TRUE(job.setContent(m_engine->lastXml()));
        const QDomElement canvas = job.documentElement().firstChildElement(QStringLiteral("canvas"));
        EXPECT_EQ(canvas.attribute(QStringLiteral("scale_x")), QString::fromLatin1(c.canvasX));
        EXPECT_EQ(canvas.attribute(QStringLiteral("scale_y")), QString::fromLatin1(c.canvasY));
        const QDomElement paper = header(m_engine->lastXml()).firstChildElement(QStringLiteral("paper"));
        EXPECT_EQ(paper.attribute(QStringLiteral("plot_scale_x")), QStringLiteral("1.25"));
        EXPECT_EQ(paper.attribute(QStringLiteral("plot_scale_y")), QStringLiteral("0.75"));
    }
}

TEST_F(Intake, RejectedDialogMakesNoJob)
{
    DocumentPlotDialog::setTestAnswer(QDialog::Rejected);
    m_window->openPatternFile(place(QStringLiteral("shirt.sty")));
    m_window->openMarkerFile(place(QStringLiteral("three.mar")));
    // One dialog for the pattern and one for the marker: although the marker holds three plots,
    // the first rejection ends it.
    EXPECT_EQ(DocumentPlotDialog::execCount(), 2);
    EXPECT_EQ(m_engine->addCalls(), 0);
}

TEST_F(Intake, MarkerGivesOneJobAndOneDialogPerPlotAndEditResubmitsUnderItsName)
{
    m_engine->setHoldJobs(true);
    m_engine->setDevices({cutter()});
    m_window->openMarkerFile(place(QStringLiteral("three.mar")));
    ASSERT_EQ(m_engine->addCalls(), 3);
    ASSERT_EQ(m_ui->tblJobs->rowCount(), 3);
    const QList<PlotJobTableRow*> rows = m_ui->tblJobs->rows();
    for (PlotJobTableRow* row : rows)
        EXPECT_TRUE(m_window->hasJobDocument(row->plotJob()));

    // Each job reopens a dialog of its own: editing the first runs one dialog.
    m_ui->tblJobs->sortRows();
    select(0);
    const AbstractPlotJobPtr edited = m_ui->tblJobs->selectedRow()->plotJob();
    const QString name = edited->name();
    // Forgets the dialogs run while the marker was opened, so the count below belongs to the edit
    // alone.
    DocumentPlotDialog::resetExecCount();
    m_ui->pbEdit->click();
    EXPECT_EQ(DocumentPlotDialog::execCount(), 1);
    EXPECT_EQ(edited->status(), PlotJobCancelled);
    // The document is released together with the cancelled job, so that job can no longer be
    // edited.
    EXPECT_FALSE(m_window->hasJobDocument(edited));
    const QStringList xmls = m_engine->xmls();
    // Three jobs from opening the marker plus three from the edit; entries 3 to 5 are the new
    // ones, and they share the name of the edited job.
    ASSERT_EQ(xmls.size(), 6) << "the marker laid out all its plots again";
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(header(xmls.at(i)).attribute(QStringLiteral("name")), name);
    // With three rows and the first one edited, two lie below it; the same -2 goes with each of
    // the three replacements.
    EXPECT_EQ(m_engine->priorityDeltas(), QList<int>({-2, -2, -2})) << "rows below the edited one: 2";
}

// The old job is given up last: a rejected dialog or a refused replacement leaves it waiting with
// its document, and it is cancelled once the engine has accepted the new one.
TEST_F(Intake, EditRefusedOrRejectedKeepsTheJob)
{
    m_engine->setHoldJobs(true);
    m_engine->setDevices({cutter()});
    m_window->openPatternFile(place(QStringLiteral("shirt.sty")));
    ASSERT_EQ(m_ui->tblJobs->rowCount(), 1);
    const AbstractPlotJobPtr job = m_ui->tblJobs->rows().first()->plotJob();

    DocumentPlotDialog::setTestAnswer(QDialog::Rejected);
    m_window->editPlotJob(job, 0);
    // Still the call from opening the pattern; a rejected dialog does not reach the engine.
    EXPECT_EQ(m_engine->addCalls(), 1);

    DocumentPlotDialog::setTestAnswer(QDialog::Accepted);
    m_engine->setRefusal(QStringLiteral("DEVICE_NOT_AVALIABLE"));
    {
        SeenBox seen;
        std::unique_ptr<ZanTest::ModalAnswer> answer(recordBox(seen));
        m_window->editPlotJob(job, 0);
        EXPECT_EQ(seen.count, 1);
    }
    // The refused replacement was submitted, so it counts here, but it leaves no entry among the
    // deltas checked at the end.
    EXPECT_EQ(m_engine->addCalls(), 2);
    EXPECT_EQ(job->status(), PlotJobWaiting) << "the old job stays until a replacement is accepted";
    EXPECT_TRUE(m_window->hasJobDocument(job));

    m_engine->setRefusal(QString());
    m_window->editPlotJob(job, 0);
    EXPECT_EQ(job->status(), PlotJobCancelled);
    EXPECT_FALSE(m_window->hasJobDocument(job));
    // The 0 passed to editPlotJob comes back as the delta, once, for the accepted replacement.
    EXPECT_EQ(m_engine->priorityDeltas(), QList<int>({0}));
}
