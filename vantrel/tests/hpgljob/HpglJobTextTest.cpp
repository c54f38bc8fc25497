#include "TestSupport.h"

#include "Hpgl/HpglJobImport.h"

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

using namespace ZanSystem;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The DOM keeps attributes in a hash, so their order changes from run to
// run: each start tag gets its attributes sorted, every other byte stays.
QByteArray attributesSorted(const QByteArray& text)
{
    static const QRegularExpression tag(QStringLiteral("<([A-Za-z]+)((?: [A-Za-z]+=\"[^\"]*\")+)(/?)>"));
    static const QRegularExpression attribute(QStringLiteral(" [A-Za-z]+=\"[^\"]*\""));
    const QString s = QString::fromUtf8(text);
    QString out;
    out.reserve(s.size());
    int at = 0;
    for (auto it = tag.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += s.midRef(at, m.capturedStart() - at);
        QStringList attributes;
        for (auto a = attribute.globalMatch(m.captured(2)); a.hasNext();)
            attributes << a.next().captured();
        std::sort(attributes.begin(), attributes.end());
        out += QLatin1Char('<') + m.captured(1) + attributes.join(QString()) + m.captured(3) + QLatin1Char('>');
        at = m.capturedEnd();
    }
    out += s.midRef(at);
    return out.toUtf8();
}

struct JobTextCase
{
    const char* file;     // below the test data folder
    const char* expected; // the job text the DOM route gave, below hpgljob/jobtext
    double scaleX;
    double scaleY;
};

// Labels, dashes, arcs, negative coordinates and pen moves, at device scales
// 1 and at scales whose products are not short decimals.
const JobTextCase kJobTextCases[] = {
    {"hpgljob/labelled.plt", "labelled.xml", 1.0, 1.0},
    {"hpgljob/labelled.plt", "labelled_scaled.xml", 1.0037, 0.9981},
    {"hpgl/labels.plt", "labels.xml", 1.0, 1.0},
    {"hpgl/negative_coordinates.plt", "negative_coordinates.xml", 1.0, 1.0},
    {"hpgl/negative_coordinates.plt", "negative_coordinates_scaled.xml", 0.5, 3.0},
    {"hpgl/dashed_lines.plt", "dashed_lines.xml", 1.0, 1.0},
    {"hpgl/circles_and_arcs.plt", "circles_and_arcs.xml", 1.0, 1.0},
    {"hpgl/pattern_piece.plt", "pattern_piece.xml", 1.0, 1.0},
    {"hpgl/two_pages.plt", "two_pages.xml", 1.0, 1.0},
};

// A job name that needs every kind of escaping an attribute can get.
const QString kAwkwardName = QStringLiteral("K\u00fcrzel & \"Gr\u00f6\u00dfe\" <38>\t'M\u00e4rz'.plt");

QByteArray domJobText(const JobTextCase& c)
{
    QDomDocument job;
    QString error;
    const QString text = QString::fromLatin1(readAll(ZanTest::dataFile(QString::fromLatin1(c.file))));
    if (!HpglJobImport::importText(text, kAwkwardName, c.scaleX, c.scaleY, job, error))
        return QByteArray();
    return job.toByteArray();
}

QByteArray expectedJobText(const JobTextCase& c)
{
    return readAll(ZanTest::dataFile(QStringLiteral("hpgljob/jobtext/") + QString::fromLatin1(c.expected)));
}

} // namespace

// The fixed job texts are what the DOM route wrote for these files; the
// route itself must keep writing them.
TEST(HpglJobText, DomRouteWritesTheRecordedText)
{
    for (const JobTextCase& c : kJobTextCases) {
        const QByteArray expected = expectedJobText(c);
        ASSERT_FALSE(expected.isEmpty()) << c.expected;
        EXPECT_EQ(attributesSorted(domJobText(c)), attributesSorted(expected)) << c.expected;
    }
}

TEST(HpglJobText, SortingAttributesTouchesNothingElse)
{
    EXPECT_EQ(attributesSorted("<a z=\"1\" b=\"&quot;2\"/>\n <c>M 0 0</c>\n"),
              QByteArray("<a b=\"&quot;2\" z=\"1\"/>\n <c>M 0 0</c>\n"));
    EXPECT_NE(attributesSorted("<a b=\"1\" z=\"2\"/>"), attributesSorted("<a b=\"2\" z=\"1\"/>"));
}
