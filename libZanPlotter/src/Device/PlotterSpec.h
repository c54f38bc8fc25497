#pragma once

#include "PlotterModel.h"

#include <QList>
#include <QString>

namespace ZanSystem {
namespace Plot {

// One make of plotter with its models, read from a .psp file.
struct PlotterSpec
{
    QString brand;
    QList<PlotterModel> models;

    // Every specification in the folder "plotter/specs" of the plot module
    // folder; unreadable files are logged and skipped.
    static QList<PlotterSpec> loadAll();
};

} // namespace Plot
} // namespace ZanSystem
