/*
 * Loads the plotter specifications from the module's folder, one new parser per .psp file, into a
 * list ordered by file name regardless of case.
 */
#include "PlotterSpec.h"

#include "PlotLogger.h"
#include "PlotUtils.h"
#include "PlotterSpecParser.h"

#include <QDir>


namespace ZanSystem {
namespace Plot {

QList<PlotterSpec> PlotterSpec::loadAll()
{
    QList<PlotterSpec> specs;
    bool ok = false;
    QDir dir = PlotUtils::moduleDir(&ok);
    // Without the folder the list is empty and nothing is logged.
    if (!ok || !dir.cd(QStringLiteral("plotter/specs")))
        return specs;
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : files) {
        if (info.suffix().compare(QLatin1String("psp"), Qt::CaseInsensitive) != 0)
            continue;
        try {
            PlotterSpecParser parser;
            if (parser.readFile(info.filePath()))
                specs.append(parser.result());
            else
                PlotLogger::logErr(QStringLiteral("can not read ") + info.fileName() + QStringLiteral(":")
                                   + parser.errorString());
        } catch (...) {
            // Caught inside the loop, so one file that throws does not cost the specifications of
            // the others.
            PlotLogger::logErr(QStringLiteral("exception, can not read ") + info.fileName());
        }
    }
    return specs;
}

} // namespace Plot
} // namespace ZanSystem
