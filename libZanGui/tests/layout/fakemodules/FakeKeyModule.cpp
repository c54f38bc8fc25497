// A key module for the tests: makes any key but "none", counting every key
// it makes in its property "created". A key's icon is "icons/<id>.png"; a
// one-letter id is also its keyboard key; select() counts in "selected".
#include "AbstractKey.h"
#include "KeyFactory.h"

#include <QVariant>
#include <QtPlugin>

#include <boost/make_shared.hpp>

namespace {

// A key that only remembers. Row, column and spans come back exactly as they were set, with no
// range check, so a test can read what the layout code wrote. A new key sits at 0,0 and covers one
// cell.
class FakeKey : public ZanSystem::AbstractKey
{
public:
    FakeKey(const std::string& id, const std::string& group) : m_id(id), m_group(group) {}
    std::string id() override { return m_id; }
    std::string group() override { return m_group; }
    QString iconPath() override { return QStringLiteral("icons/%1.png").arg(QString::fromStdString(m_id)); }
    QString toolTip() override { return QString::fromStdString(m_id); }
    quint16 row() override { return m_row; }
    quint16 column() override { return m_column; }
    void setRow(quint16 row) override { m_row = row; }
    void setColumn(quint16 column) override { m_column = column; }
    quint16 rowSpan() override { return m_rowSpan; }
    quint16 columnSpan() override { return m_columnSpan; }
    void setRowSpan(quint16 span) override { m_rowSpan = span; }
    void setColumnSpan(quint16 span) override { m_columnSpan = span; }
    std::vector<unsigned int> keyCodes() override
    {
        // The character's own code is used, so "a" gives 97 and "A" gives 65. An empty or longer
        // id has no key codes.
        if (m_id.size() == 1)
            return {unsigned(m_id[0])};
        return {};
    }
    void activate() override {}
    void deactivate() override {}
    // A property that was never set reads as 0, so the first call stores 1.
    void select() override { setProperty("selected", property("selected").toInt() + 1); }
    bool handleKey(bool, unsigned int) override { return false; }
    void reservedOperation() override {}

private:
    std::string m_id;
    std::string m_group;
    quint16 m_row = 0, m_column = 0, m_rowSpan = 1, m_columnSpan = 1;
};

} // namespace

// The class with Q_OBJECT is defined in a .cpp file, so the .moc include at the end is needed for
// its meta-object code to be compiled.
class FakeKeyModule : public ZanSystem::KeyFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZanSystem.Test.FakeKeyModule")
public:
    void reservedOperation() override {}
    ZanSystem::AbstractKeyPtr createKey(const std::string& id, const std::string& group) override
    {
        // Returns before the count, so a refused id leaves "created" unchanged.
        if (id == "none")
            return ZanSystem::AbstractKeyPtr();
        // Nothing is cached: asking twice for one id gives two keys and raises the count by 2.
        setProperty("created", property("created").toInt() + 1);
        return boost::make_shared<FakeKey>(id, group);
    }
};

#include "FakeKeyModule.moc"
