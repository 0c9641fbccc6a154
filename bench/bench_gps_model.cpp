// Cost of turning one track line into a sample, datum conversions included.
// Diagnostics are dropped so that only the parsing and the maths are timed.
#include "LuGPSModel.h"
#include "LuPrintSink.h"

#include <QtGlobal>

#include <benchmark/benchmark.h>

namespace {
void silence()
{
    LuPrintSink::setTarget(LuPrintSink::Drop);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

void buildSample(benchmark::State &state, const char *line)
{
    silence();
    for (auto _ : state) {
        LuGPSModel sample(line);
        benchmark::DoNotOptimize(sample);
    }
}

void BM_SampleInsideChina(benchmark::State &state)
{
    buildSample(state, "A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024\n");
}

void BM_SampleOutsideChina(benchmark::State &state)
{
    buildSample(state, "A20210611123456,4807.038000,N,01131.000000,E,22.40,84.40,-20,15,1030\n");
}

void BM_SampleTransportStream(benchmark::State &state)
{
    buildSample(state, "A20210611123456,3958.123456,N,11623.456789,E,30.00,90.50,12,-3,1024,0.000000\n");
}
}

BENCHMARK(BM_SampleInsideChina);
BENCHMARK(BM_SampleOutsideChina);
BENCHMARK(BM_SampleTransportStream);
BENCHMARK_MAIN();
