// A tool module for the tests: makes a tool of any id but "none" (the tool
// "noicon" has no icon), counting every tool it makes in its property
// "created".
#include "AbstractTool.h"
#include "ToolFactory.h"

#include <QVariant>
#include <QtPlugin>

#include <boost/make_shared.hpp>

namespace {

// A tool without behaviour: input events are ignored, and handleKey() and wheelEvent() report them
// as not handled. It is never busy and always selectable, so the tool itself gives no reason to
// refuse a selection.
class FakeTool : public ZanSystem::AbstractTool
{
public:
    explicit FakeTool(const std::string& id) : m_id(id) {}
    std::string id() const override { return m_id; }
    // The path is relative and is not checked for an existing file, so the working folder decides
    // whether a picture is found.
    QString iconPath() override { return m_id == "noicon" ? QString() : QStringLiteral("icons/%1.png").arg(QString::fromStdString(m_id)); }
    QString toolTip() override { return QString::fromStdString(m_id); }
    std::vector<unsigned> holdKeys() override { return {}; }
    void activate() override {}
    void playMovie(const QUrl&) override {}
    void deactivate() override {}
    void mousePressEvent(ZanSystem::DocumentView*, QMouseEvent*) override {}
    void mouseReleaseEvent(ZanSystem::DocumentView*, QMouseEvent*) override {}
    void mouseMoveEvent(ZanSystem::DocumentView*, QMouseEvent*) override {}
    void mouseDoubleClickEvent(ZanSystem::DocumentView*, QMouseEvent*) override {}
    void cursor(QCursor&) const override {}
    bool handleKey(bool, unsigned) override { return false; }
    bool wheelEvent(ZanSystem::DocumentView*, QWheelEvent*) override { return false; }
    bool isBusy() override { return false; }
    bool isSelectable() override { return true; }
    std::vector<unsigned> keyCodes() override { return {}; }
    void reservedOperation() override {}

private:
    std::string m_id;
};

} // namespace

class FakeToolModule : public ZanSystem::ToolFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "ZanSystem.Test.FakeToolModule")
public:
    void reservedOperation() override {}
    boost::shared_ptr<ZanSystem::AbstractTool> createTool(const std::string& id) override
    {
        // Checked before the counter, so a refused id is not counted.
        if (id == "none")
            return boost::shared_ptr<ZanSystem::AbstractTool>();
        // Each call makes a new tool. If "a" stands in two bars, a caller that shares tools raises
        // this by 1, one that does not by 2.
        setProperty("created", property("created").toInt() + 1);
        return boost::make_shared<FakeTool>(id);
    }
};

#include "FakeToolModule.moc"
