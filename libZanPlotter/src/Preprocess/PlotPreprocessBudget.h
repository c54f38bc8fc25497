#pragma once

#include <QString>
#include <QtGlobal>

namespace ZanSystem {
namespace Plot {

// What one job's preprocessing has made, against the bound of one job
// (Limits::kMaxPreprocessItems). A stage counts what it will make and takes
// it before it makes any of it; once a take is refused the job fails with
// the refusal's text.
class PlotPreprocessBudget
{
public:
    // The stages that draw on the budget; each names what is too large in
    // its own words.
    enum Stage
    {
        TextLines,     // texts broken into their lines
        PathTexts,     // texts along paths broken into characters
        TextPaths,     // texts turned into stroke-font paths
        ImageOutlines, // images turned into dashed outlines
        Partition,     // tiles, their cut lines and part marks
        Merge,         // objects laid onto merged sheets
    };

    PlotPreprocessBudget();

    // Items still free. A stage may stop counting once it has more.
    qint64 room() const { return m_limit - m_used; }
    // Takes what `stage` will make; past the bound nothing is taken and the
    // stage's refusal is kept.
    bool take(qint64 items, Stage stage);

    bool isRefused() const { return !m_error.isEmpty(); }
    const QString& errorString() const { return m_error; }
    void reset();

private:
    qint64 m_limit;
    qint64 m_used = 0;
    QString m_error;
};

} // namespace Plot
} // namespace ZanSystem
