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
    PlotPreprocessBudget();

    // Items still free. A stage may stop counting once it has more.
    qint64 room() const { return m_limit - m_used; }
    // Takes `items`; past the bound nothing is taken and the refusal is
    // kept: `refusal` names what is too large, a text of the preprocessor's
    // translation context with %1 for the bound.
    bool take(qint64 items, const char* refusal);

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
