#pragma once

#include <QCoreApplication>
#include <QString>

namespace ZanSystem {
namespace Plot {

// The translation of one class's texts for the free functions of its
// source, which have no tr() of their own:
//
//     const PlotTr tr("ZanSystem::Plot::PlotterConfig");
//     ... tr("Cannot read the file") ...
class PlotTr
{
public:
    constexpr explicit PlotTr(const char* context)
        : m_context(context)
    {
    }

    QString operator()(const char* text) const { return QCoreApplication::translate(m_context, text); }

    // Inside a catch block: the text of the exception being handled, or
    // "unknown exception" for one that carries none.
    static QString exceptionText();

private:
    const char* m_context;
};

} // namespace Plot
} // namespace ZanSystem
