// The first IR upload after the program starts against later ones. Each run is
// a fresh process (this program started again as a child), since what the
// first upload pays for (planning transforms, the resampler's tables, growing
// the heap) happens once per process. Mode 0: nothing prepared, as without the
// start-up preparation; 1: the preparation that the IR jobs start with the USB
// task has ended, as it has by the time a player picks a file; 2: the upload
// starts together with the preparation, the worst case. Reported: the first
// upload as the iteration time, later ones (median of 15) and their ratio;
// the goal is first_over_later <= 1.5 in mode 1.
#include "signal/SignalLibrary.h"
#include "signal_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace irr::signal::bench {
namespace {

constexpr const char* kChildFlag = "--first-upload-child";

double millisecondsOf(const std::filesystem::path& file, const std::vector<double>& nData)
{
    const auto start = std::chrono::steady_clock::now();
    if (!uploadChain(file, nData))
        return -1.0;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// In the child: prints "<first ms> <later ms>".
int runChild(int mode, const std::filesystem::path& file)
{
    const std::vector<double> nData = nDataBuffer();
    std::jthread prepare;
    if (mode != 0)
        prepare = std::jthread([&nData] { xPrepareIrUpload(nData); });
    if (mode == 1)
        prepare.join();
    const double first = millisecondsOf(file, nData);
    if (prepare.joinable())
        prepare.join();
    std::vector<double> later;
    for (int i = 0; i < 15; ++i)
        later.push_back(millisecondsOf(file, nData));
    std::sort(later.begin(), later.end());
    std::printf("%.4f %.4f\n", first, later[later.size() / 2]);
    return first < 0.0 ? 1 : 0;
}

std::string& selfPath()
{
    static std::string path;
    return path;
}

const std::filesystem::path& irFile()
{
    static const auto file = [] {
        const auto made = workFolder() / "first_upload_44k1.wav";
        writeWave(made, cabinetIr(22050, 220.0, 31), 1, 44100, 24);
        return made;
    }();
    return file;
}

void BM_FirstUploadAfterStart(benchmark::State& st)
{
    const std::string command =
        "'" + selfPath() + "' " + kChildFlag + " " + std::to_string(st.range(0)) + " '" + irFile().string() + "'";
    double firstSum = 0.0;
    double laterSum = 0.0;
    for (auto _ : st) {
        FILE* child = popen(command.c_str(), "r");
        double first = -1.0;
        double later = -1.0;
        if (child == nullptr || std::fscanf(child, "%lf %lf", &first, &later) != 2 || pclose(child) != 0 || first < 0.0) {
            st.SkipWithError("the child run failed");
            return;
        }
        st.SetIterationTime(first / 1000.0);
        firstSum += first;
        laterSum += later;
    }
    const auto runs = static_cast<double>(st.iterations());
    st.counters["first_ms"] = firstSum / runs;
    st.counters["later_ms"] = laterSum / runs;
    st.counters["first_over_later"] = firstSum / laterSum;
}

BENCHMARK(BM_FirstUploadAfterStart)->DenseRange(0, 2)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace irr::signal::bench

int main(int argc, char** argv)
{
    using namespace irr::signal::bench;
    if (argc == 4 && std::strcmp(argv[1], kChildFlag) == 0)
        return runChild(std::atoi(argv[2]), argv[3]);
    selfPath() = std::filesystem::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
