#pragma once

#include <QString>
#include <QWidget>

namespace ZanSystem {
namespace Plot {

// The page on which a generator's preferences are edited inside the
// plotter configuration dialog. Its values travel as generator preference
// XML, the text a plotter configuration stores as `preference`.
class AbstractPlotterPrefWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AbstractPlotterPrefWidget(QWidget* parent = nullptr);

    // The values as XML whose root element is `preference`.
    virtual QString toXml() = 0;
    // Loads the values from such a text.
    virtual void setPlotterpreferences(const QString& xml) = 0;
    // Prints a test page with the values shown; nothing by default.
    virtual void printTestPage();

signals:
    void printTest();
};

} // namespace Plot
} // namespace ZanSystem
