// Throughput of the page work shared by the collect command and vantrel-scan
// (UTF-8 decoding, the row pattern, reading the rows out). Run: build/bin/scan_bench
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "regex/regex_object.h"
#include "search/row_scan.h"
#include "tools/demo-site/demo_pages.h"

namespace {

void reportRates(benchmark::State& state, size_t pageBytes, size_t rows) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pageBytes));
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(state.iterations() * rows),
                                                  benchmark::Counter::kIsRate);
    state.counters["page_bytes"] = static_cast<double>(pageBytes);
}

void scanGeneratedPage(benchmark::State& state) {
    const int rowCount = static_cast<int>(state.range(0));
    const std::string page = resultPageHtml("测试关键词", 1, rowCount);
    RegexObject regex;
    size_t rows = 0;
    for (auto _ : state) {
        rows = scanPage(regex, page).size();
        benchmark::DoNotOptimize(rows);
    }
    if (rows != static_cast<size_t>(rowCount)) state.SkipWithError("row count differs");
    reportRates(state, page.size(), rows);
}
BENCHMARK(scanGeneratedPage)->Arg(20)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

// 2 MB on one line of "<tr class=" with no '>' anywhere: every row start
// opens a lazy scan that can never close.
std::string hostilePage() {
    std::string page;
    while (page.size() < 2 * 1024 * 1024) page += "<tr class=";
    return page;
}

void scanHostilePage(benchmark::State& state) {
    const std::string page = hostilePage();
    RegexObject regex;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scanPage(regex, page).size());
    }
    reportRates(state, page.size(), 0);
}
BENCHMARK(scanHostilePage)->Unit(benchmark::kMillisecond);

// Text repeated `times` times.
std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// 40 rows of the demo site, each followed by a row that drives the row pattern
// far past the engine's limits (about 174 KB in all). Its link cell holds the
// closing `" title="" target="_blank">` of the link line many times over and
// then a line feed, so the row never matches (as in
// tests/search/row_scan_test.cpp); its name holds `" target="_blank">` a few
// times, and each of those is one more way through the line before, from which
// the link line is tried anew. Each such row costs one start position up to the
// limits; the good rows must all be listed, quickly.
std::string pageWithRunawayRows() {
    const std::string name = repeated("\" target=\"_blank\">", 20);
    const std::string link = repeated("\" title=\"\" target=\"_blank\">", 89) + "\n";
    std::string page = "<html><body><table>\n";
    for (int i = 0; i < 40; ++i) {
        const DemoRow row = demoRow("测试关键词", 1, i);
        page += resultRowHtml(
            {row.detailId, row.updateTime, row.size, htmlEscaped(row.name), row.magnet}, 2 * i);
        page += resultRowHtml({row.detailId, row.updateTime, row.size, name, link}, 2 * i + 1);
    }
    return page + "</table></body></html>\n";
}

void scanPageWithRunawayRows(benchmark::State& state) {
    const std::string page = pageWithRunawayRows();
    RegexObject regex;
    size_t rows = 0;
    for (auto _ : state) {
        rows = scanPage(regex, page).size();
        benchmark::DoNotOptimize(rows);
    }
    if (rows != 40 || regex.skippedStarts() != 40) state.SkipWithError("rows or skips differ");
    reportRates(state, page.size(), rows);
}
BENCHMARK(scanPageWithRunawayRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
