// Reading and interpreting an HPGL plot file of long pen-down polylines.
#include "Hpgl/HpglJobImport.h"
#include "Hpgl/HpglStreamExplainer.h"
#include "Hpgl/PlotShapeList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace ZanSystem;

namespace {

constexpr int kPairsPerPolyline = 2000;

QTemporaryDir& benchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// A plot file of about `megabytes` MB: polylines wandering over a 1 m wide
// marker, as a cutting-room CAD writes them.
QString plotFile(int megabytes)
{
    static std::map<int, QString> made;
    auto it = made.find(megabytes);
    if (it != made.end())
        return it->second;
    const QString path = benchDir().filePath(QStringLiteral("lines_%1mb.plt").arg(megabytes));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    const qint64 target = qint64(megabytes) * 1024 * 1024;
    QByteArray chunk;
    f.write("IN;SP1;");
    unsigned x = 12345, y = 2345;
    qint64 written = 7;
    while (written < target) {
        chunk.clear();
        chunk += "PU" + QByteArray::number(x) + ',' + QByteArray::number(y) + ";PD";
        for (int i = 0; i < kPairsPerPolyline; ++i) {
            x = (x * 1103515245u + 12345u) % 40000u;
            y = (y * 69069u + 1u) % 160000u;
            chunk += QByteArray::number(x);
            chunk += ',';
            chunk += QByteArray::number(y);
            chunk += i + 1 < kPairsPerPolyline ? ',' : ';';
        }
        chunk += '\n';
        written += f.write(chunk);
    }
    f.close();
    made[megabytes] = path;
    return path;
}

void BM_ReadAndInterpret(benchmark::State& state)
{
    const QString path = plotFile(int(state.range(0)));
    const qint64 bytes = QFileInfo(path).size();
    long long points = 0;
    for (auto _ : state) {
        HpglStreamExplainer e;
        if (!e.LoadHpglFile(path)) {
            state.SkipWithError("cannot read the plot file");
            return;
        }
        PlotShapeList list;
        if (!e.Transform(list)) {
            state.SkipWithError("drawing limit reached");
            return;
        }
        points = 0;
        for (PlotShape* s = list.Head(); s; s = list.Next(s))
            points += s->GetTolPtNum();
        list.DeleteAll();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["points"] = double(points);
    state.counters["MB"] = double(bytes) / (1024.0 * 1024.0);
}

// Labels through to the job description: the time per character must not
// grow with the label's length.
void BM_ImportLongLabels(benchmark::State& state)
{
    const int chars = int(state.range(0));
    QString text = QStringLiteral("IN;SP1;PU0,0;");
    const QString label = QString(chars, QLatin1Char('A')) + QChar(3);
    for (int i = 0; i < 10; ++i)
        text += QStringLiteral("LB") + label;
    for (auto _ : state) {
        QDomDocument job;
        QString error;
        if (!HpglJobImport::importText(text, QStringLiteral("labels"), 1.0, 1.0, job, error)) {
            state.SkipWithError("import failed");
            return;
        }
        benchmark::DoNotOptimize(job);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 10 * chars);
}

} // namespace

BENCHMARK(BM_ReadAndInterpret)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportLongLabels)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond);
