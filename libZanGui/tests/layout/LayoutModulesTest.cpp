/*
 * Tests the step from a layout element to a tool or key: locating the module, asking it for an id,
 * reusing what a manager already lists, and reading the mode, break and id attributes. Elements
 * are picked by their index under the root, so the order inside each layout string matters to the
 * loops below it. The fake modules count what they create, and tests compare that count with one
 * taken beforehand to prove that a module was or was not asked.
 */
#include "LogCapture.h"
#include "TestSupport.h"

#include "AbstractTool.h"
#include "KeyFactory.h"
#include "KeypadManager.h"
#include "LayoutModules.h"
#include "ToolFactory.h"
#include "ToolManager.h"

#include "Plugin.h"
#include "RuntimeConfig.h"
#include "ZanCoreApplication.h"

#include <QDir>
#include <QVariant>

#include <gtest/gtest.h>

using namespace ZanSystem;

namespace {

class LayoutModulesTest : public ::testing::Test
{
protected:
    void SetUp() override { ZanCoreApplication::setPluginsDirectory(QStringLiteral(ZAN_FAKE_PLUGINS)); }
    void TearDown() override { ZanCoreApplication::setPluginsDirectory(QString()); }

    // The elements of a layout's root, by tag.
    static QDomElement item(const RuntimeConfig& config, int index)
    {
        // The index counts child nodes of every kind, so a comment put into a layout string would
        // shift it. An index past the end gives a null element.
        return config.documentElement().childNodes().at(index).toElement();
    }
    // Reads how many objects the fake module has made so far, or -1 if it cannot be loaded. In
    // that case both readings are -1, so a check against before + 1 fails instead of passing by
    // accident.
    static int created(const char* module)
    {
        Plugin::Loader loader(QDir(QStringLiteral(ZAN_FAKE_PLUGINS "/modules")).filePath(module));
        QObject* root = loader.load();
        loader.release();
        return root ? root->property("created").toInt() : -1;
    }
};

TEST_F(LayoutModulesTest, ModulesAreBareNamesInTheModulesFolder)
{
    // Entry 0 is the one good name. Entries 1 and 3 lead to the same real module by a relative and
    // an absolute path, so they are refused for their form and not because a file is absent. The
    // others use a subfolder, '..', a backslash and no module at all.
    const RuntimeConfig config(QByteArrayLiteral(
        "<layout><tool id='a' module='fakeTools'/><tool id='a' module='../modules/fakeTools'/>"
        "<tool id='a' module='sub/fakeTools'/><tool id='a' module='" ZAN_FAKE_PLUGINS "/modules/fakeTools'/>"
        "<tool id='a' module='..'/><tool id='a' module='x\\y'/><tool id='a'/></layout>"));
    ASSERT_TRUE(config.isValid());
    // The result is the path without a library suffix.
    EXPECT_EQ(config.locateModule(item(config, 0)), QStringLiteral(ZAN_FAKE_PLUGINS "/modules/fakeTools"));
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(config.locateModule(item(config, i)).isEmpty()) << i;

    ToolManager manager;
    bool made = false;
    // Sends the same six through the resolver. The manager is empty, so nothing can come from
    // there.
    for (int i = 1; i <= 6; ++i)
        EXPECT_FALSE(LayoutModules::resolveTool(config, item(config, i), manager, &made)) << i;
}

TEST_F(LayoutModulesTest, MalformedLayoutLoadsNothingAndSaysWhere)
{
    // Must exist before the layout is parsed, as the error is logged during construction.
    ZanTest::LogCapture log;
    const RuntimeConfig config(QByteArrayLiteral("<layout>\n<toolbar>\n</layout>"), QStringLiteral("shop.xml"));
    EXPECT_FALSE(config.isValid());
    EXPECT_TRUE(config.documentElement().isNull());
    const QStringList errors = log.lines(LogError);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("shop.xml:3:"))) << qPrintable(errors.first());
}

TEST_F(LayoutModulesTest, ToolsComeOncePerIdFromTheirModule)
{
    const RuntimeConfig config(QByteArrayLiteral(
        "<layout><tool id='alpha' module='fakeTools'/><tool id='alpha' module='fakeTools'/>"
        "<tool id='' module='fakeTools'/><tool id='none' module='fakeTools'/>"
        "<tool id='alpha' module='fakeKeys'/><tool id='alpha' module='missing'/></layout>"));
    ToolManager manager;
    const int before = created("fakeTools");
    bool made = false;
    boost::shared_ptr<AbstractTool> alpha = LayoutModules::resolveTool(config, item(config, 0), manager, &made);
    ASSERT_TRUE(alpha);
    EXPECT_TRUE(made);
    EXPECT_EQ(alpha->id(), "alpha");
    // Once the manager lists alpha, the next element with that id gets this same object back.
    manager.addTool(alpha);
    EXPECT_EQ(LayoutModules::resolveTool(config, item(config, 1), manager, &made), alpha);
    EXPECT_FALSE(made) << "a known id touches no module";
    EXPECT_EQ(created("fakeTools"), before + 1);

    // A fresh manager is needed: the first one lists alpha and would answer entries 4 and 5
    // without trying their modules, of which one offers keys and the other does not exist.
    ToolManager empty;
    for (int i : {2, 3, 4, 5}) {
        EXPECT_FALSE(LayoutModules::resolveTool(config, item(config, i), empty, &made)) << i;
        EXPECT_FALSE(made);
    }
    EXPECT_EQ(created("fakeTools"), before + 1) << "an empty or unknown id makes nothing";
}

TEST_F(LayoutModulesTest, KeysAskTheirModuleUnlessTheManagerHasThem)
{
    const RuntimeConfig config(
        QByteArrayLiteral("<layout><key id='rot' module='fakeKeys'/><key id='none' module='fakeKeys'/>"
                          "<key id='rot' module='fakeTools'/></layout>"));
    const int before = created("fakeKeys");
    bool made = false;
    // The group passed in ends up on the new key.
    AbstractKeyPtr first = LayoutModules::resolveKey(config, item(config, 0), nullptr, "g", &made);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->group(), "g");
    AbstractKeyPtr second = LayoutModules::resolveKey(config, item(config, 0), nullptr, "g", &made);
    EXPECT_NE(first, second) << "without a manager every element asks anew";
    KeypadManager manager;
    manager.addKey(first);
    // An empty group is passed this time, yet the listed key comes back as it is.
    EXPECT_EQ(LayoutModules::resolveKey(config, item(config, 0), &manager, std::string(), &made), first);
    // Three successful calls but two creations, since the last one was answered by the manager.
    EXPECT_EQ(created("fakeKeys"), before + 2);
    EXPECT_FALSE(LayoutModules::resolveKey(config, item(config, 1), nullptr, std::string(), &made));
    // The id is a good one, but a module of tools yields no key.
    EXPECT_FALSE(LayoutModules::resolveKey(config, item(config, 2), nullptr, std::string(), &made));
}

// Uses no fixture because attributes are read from an element made by hand, with no module
// involved.
TEST(LayoutAttributesTest, ModesAndBreaks)
{
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("toolbar"));
    // Decimal, hexadecimal and octal are all read: 0xC is 12, and 014 is 8 + 4 = 12. Text, an
    // empty value and a negative number give the fallback 77. 0xFFFFFFFF still fits in 32 bits,
    // while 4294967296 is one more and falls back.
    const struct {
        const char* text;
        quint32 mode;
    } modes[] = {{"12", 12}, {"0xC", 12}, {"014", 12}, {"", 77}, {"all", 77}, {"-1", 77}, {"0xFFFFFFFF", 0xFFFFFFFF},
                 {"4294967296", 77}};
    for (const auto& row : modes) {
        e.setAttribute(QStringLiteral("mode"), QString::fromLatin1(row.text));
        EXPECT_EQ(LayoutModules::mode(e, 77), row.mode) << row.text;
    }
    e.removeAttribute(QStringLiteral("mode"));
    // An absent attribute takes the fallback too; 5 instead of 77 shows that it is the caller's
    // value.
    EXPECT_EQ(LayoutModules::mode(e, 5), 5u);
    // Only the exact lower-case word true starts a row, so other spellings of yes are refused.
    for (const char* value : {"True", "yes", "1", ""}) {
        e.setAttribute(QStringLiteral("break"), QString::fromLatin1(value));
        EXPECT_FALSE(LayoutModules::startsRow(e)) << value;
    }
    e.setAttribute(QStringLiteral("break"), QStringLiteral("true"));
    EXPECT_TRUE(LayoutModules::startsRow(e));
    e.setAttribute(QStringLiteral("id"), QString::fromUtf8("r\u00e9gle"));
    // The id comes out as UTF-8, where the one accented letter takes two bytes, C3 A9.
    EXPECT_EQ(LayoutModules::itemId(e), std::string("r\xc3\xa9gle"));
}

} // namespace
