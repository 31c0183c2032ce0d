// The catalogue's hot paths on the shipped pack: first use, filtering the whole list, reading a
// full listing answer and merging it.
#include "motors/catalog/catalog_bundle.h"
#include "motors/catalog/catalog_filter.h"
#include "motors/catalog/catalog_search.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

QByteArray bundleBytes()
{
    QFile file(thlm::motorCatalogResourcePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A listing answer of 1,125 records: the pack's motor records and one more.
QByteArray fullAnswer()
{
    QJsonArray records = QJsonDocument::fromJson(bundleBytes()).object().value("motors").toArray();
    QJsonObject extra = records.at(0).toObject();
    extra["motorId"] = QStringLiteral("61ec46faa1cd0a000491cf48");
    records.append(extra);
    return QJsonDocument(QJsonObject{{"criteria", QJsonArray()}, {"matches", int(records.size())}, {"results", records}})
        .toJson(QJsonDocument::Compact);
}

// What first use costs: the resource read, parsed and checked (the process keeps the result).
void firstUse(benchmark::State& state)
{
    for (auto _ : state) {
        QFile file(thlm::motorCatalogResourcePath());
        file.open(QIODevice::ReadOnly);
        const thlm::MotorCatalog c = thlm::readMotorCatalogBundle(file.readAll());
        benchmark::DoNotOptimize(c.motors.size());
    }
}
BENCHMARK(firstUse)->Unit(benchmark::kMillisecond);

void filterWholeList(benchmark::State& state)
{
    const thlm::MotorCatalog& c = thlm::bundledMotorCatalog();
    thlm::CatalogFilter filter;
    filter.curvesOnly = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(thlm::filterCatalog(c, filter).size());
}
BENCHMARK(filterWholeList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void searchWholeList(benchmark::State& state)
{
    const thlm::MotorCatalog& c = thlm::bundledMotorCatalog();
    thlm::CatalogFilter filter;
    filter.searchText = QStringLiteral("Estes C6-5");
    for (auto _ : state)
        benchmark::DoNotOptimize(thlm::filterCatalog(c, filter).size());
}
BENCHMARK(searchWholeList)->Unit(benchmark::kMicrosecond);

void readFullAnswer(benchmark::State& state)
{
    const QByteArray answer = fullAnswer();
    for (auto _ : state)
        benchmark::DoNotOptimize(thlm::readCatalogSearch(answer).motors.size());
}
BENCHMARK(readFullAnswer)->Unit(benchmark::kMillisecond);

void mergeFullAnswer(benchmark::State& state)
{
    const thlm::CatalogSearchRead read = thlm::readCatalogSearch(fullAnswer());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            thlm::mergeCatalogListing(thlm::bundledMotorCatalog(), read, QStringLiteral("2026-11-08T00:00:00Z"))
                .motors.size());
}
BENCHMARK(mergeFullAnswer)->Unit(benchmark::kMillisecond);

}  // namespace
