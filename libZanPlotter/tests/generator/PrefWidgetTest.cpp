/*
 * Exercises the default plotter preference form through its controls and through the XML it loads
 * and stores. Two radio buttons hold the choice: checkCutAll matches the plotOrder value
 * drawAllCutAll, and checkCutEvery matches drawOneCutOne. State enters by a click or by
 * setPlotterpreferences and is read back from the buttons or from toXml. Controls are looked up by
 * object name, so renaming one in the form shows up at run time, not when compiling.
 */
#include "LogCapture.h"
#include "Device/Plotter/Generator/Default/PlotterDefaultPrefWidgetImpl.h"

#include <QDomDocument>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

// The expectations here do not stop the helper. Broken XML leaves a null root element, whose
// attribute is an empty string, so the caller's comparison fails as well.
QString plotOrderOf(const QString& xml)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(xml)) << xml.toStdString();
    EXPECT_EQ(doc.documentElement().tagName(), QStringLiteral("preference"));
    return doc.documentElement().attribute(QStringLiteral("plotOrder"));
}

} // namespace

TEST(DefaultPrefWidget, FormAsBuilt)
{
    PlotterDefaultPrefWidgetImpl widget{ PlotterModel() };
    widget.show();
    // isVisible() is true only once the widget and its ancestors are shown. Without this step the
    // two hidden-control checks at the end would pass for any control.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    auto* cutAll = widget.findChild<QRadioButton*>(QStringLiteral("checkCutAll"));
    auto* cutEvery = widget.findChild<QRadioButton*>(QStringLiteral("checkCutEvery"));
    ASSERT_NE(cutAll, nullptr);
    ASSERT_NE(cutEvery, nullptr);
    EXPECT_EQ(widget.objectName(), QStringLiteral("PlotterPref"));
    EXPECT_EQ(cutAll->text(), QStringLiteral("Plot All Pieces Then Cut All Pieces"));
    EXPECT_EQ(cutEvery->text(), QStringLiteral("Plot Then Cut Every Pieces"));
    EXPECT_TRUE(cutAll->isChecked());
    EXPECT_TRUE(cutAll->isVisible());
    EXPECT_EQ(widget.findChild<QGroupBox*>(QStringLiteral("groupBox_2"))->title(), QStringLiteral("Cutting Parameters"));
    // The line-cutting controls belong to the pressure cutter's page.
    auto* lineCutting = widget.findChild<QGroupBox*>(QStringLiteral("groupCutParameters"));
    auto* reset = widget.findChild<QPushButton*>(QStringLiteral("buttonReset"));
    ASSERT_NE(lineCutting, nullptr);
    ASSERT_NE(reset, nullptr);
    EXPECT_FALSE(lineCutting->isVisible());
    EXPECT_FALSE(reset->isVisible());
}

TEST(DefaultPrefWidget, FreshWidgetDrawsAllThenCutsAll)
{
    PlotterDefaultPrefWidgetImpl widget{ PlotterModel() };
    EXPECT_EQ(plotOrderOf(widget.toXml()), QStringLiteral("drawAllCutAll"));
}

TEST(DefaultPrefWidget, ChoiceSurvivesARoundTrip)
{
    // Declared outside the block so that it outlives the first widget; the choice can then reach
    // the second one through this text alone.
    QString stored;
    {
        PlotterDefaultPrefWidgetImpl widget{ PlotterModel() };
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
        auto* cutEvery = widget.findChild<QRadioButton*>(QStringLiteral("checkCutEvery"));
        QTest::mouseClick(cutEvery, Qt::LeftButton);
        ASSERT_TRUE(cutEvery->isChecked());
        stored = widget.toXml();
        EXPECT_EQ(plotOrderOf(stored), QStringLiteral("drawOneCutOne"));
    }
    // The configuration dialog reopened on the stored text shows the same choice.
    PlotterDefaultPrefWidgetImpl reopened{ PlotterModel() };
    reopened.setPlotterpreferences(stored);
    EXPECT_TRUE(reopened.findChild<QRadioButton*>(QStringLiteral("checkCutEvery"))->isChecked());
    EXPECT_EQ(reopened.toXml(), stored);

    // Loading the other value checks the opposite direction too: cutEvery is selected at this
    // point, so cutAll has to be set actively.
    reopened.setPlotterpreferences(QStringLiteral("<preference plotOrder=\"drawAllCutAll\"/>"));
    EXPECT_TRUE(reopened.findChild<QRadioButton*>(QStringLiteral("checkCutAll"))->isChecked());
}

TEST(DefaultPrefWidget, UnreadablePreferencesWarnAndDrawAllFirst)
{
    struct Case { const char* xml; const char* warning; };
    // A null warning means that nothing may be logged: empty text is a normal state, not a fault.
    // The last row is well-formed and asks for drawOneCutOne, but its root name merely begins with
    // preference, so the value must be ignored.
    const Case cases[] = {
        { "", nullptr },
        { "<preference", "invalid preference xml" },
        { "<preferenceSpeed plotOrder=\"drawOneCutOne\"/>", "preference tag is missing" },
    };
    for (const Case& c : cases) {
        PlotterDefaultPrefWidgetImpl widget{ PlotterModel() };
        // Starts from the choice that is not the default; otherwise a widget that ignored the bad
        // text would pass as well.
        widget.setPlotterpreferences(QStringLiteral("<preference plotOrder=\"drawOneCutOne\"/>"));
        ZanTest::LogCapture log;
        widget.setPlotterpreferences(QString::fromLatin1(c.xml));
        EXPECT_TRUE(widget.findChild<QRadioButton*>(QStringLiteral("checkCutAll"))->isChecked()) << c.xml;
        const QStringList expected = c.warning ? QStringList() << QString::fromLatin1(c.warning) : QStringList();
        EXPECT_EQ(log.lines(LogWarning), expected) << c.xml;
    }
}
