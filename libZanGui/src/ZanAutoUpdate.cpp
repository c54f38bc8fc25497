/*
 * Builds the command line of the updater and starts it as a process of its own, which lives on
 * when this program ends. Program path, name and version are read from QCoreApplication at each
 * call, so name and version must be set there before exec(). The report and cancel keys are built
 * from the same application name.
 */
#include "ZanAutoUpdate.h"

#include <QCoreApplication>
#include <QProcess>

#include <cmath>

namespace ZanSystem {

namespace {
const char kUpdaterName[] = "/ZanUpdater";
const char kReportApplication[] = "ZAN Auto Updater";
const char kCheckArgument[] = "checkupdates";
}

QStringList ZanAutoUpdate::arguments(const QString& build, const QString& language, bool check)
{
    const QStringList words = QCoreApplication::applicationName().split(QLatin1Char(' '));
    // An application named "Zan Foo" is passed as "Foo".
    QString name = words.first();
    // A lone "zan" has no second word: it is passed as it is.
    if (name.compare(QLatin1String("zan"), Qt::CaseInsensitive) == 0 && words.size() > 1)
        name = words.at(1);
    // Version "6.5" gives 65. Text that is no plain number, such as "6.5.1", gives 0, and so does
    // a value too large for int, whose cast would be undefined.
    bool ok = false;
    const double version = QCoreApplication::applicationVersion().toDouble(&ok);
    const double scaled = ok && std::isfinite(version) ? std::trunc(version * 10.0) : 0.0;
    const int number = std::fabs(scaled) < 2147483647.0 ? int(scaled) : 0;
    QStringList args{QCoreApplication::applicationFilePath(), name, QString::number(number), build};
    if (check)
        args << QLatin1String(kCheckArgument);
    args << language;
    return args;
}

QString ZanAutoUpdate::program()
{
    return QCoreApplication::applicationDirPath() + QLatin1String(kUpdaterName);
}

bool ZanAutoUpdate::exec(const QString& build, const QString& language, bool check)
{
    return QProcess::startDetached(program(), arguments(build, language, check));
}

QString ZanAutoUpdate::reportApplication()
{
    return QLatin1String(kReportApplication);
}

QString ZanAutoUpdate::reportKey()
{
    return QStringLiteral("check_") + QCoreApplication::applicationName();
}

QString ZanAutoUpdate::cancelKey()
{
    return QLatin1String(kReportApplication) + QCoreApplication::applicationName();
}

} // namespace ZanSystem
