// The main of every benchmark program. The content folder is found as the game finds it ($BF_CONTENT,
// next to the program, else the source tree's), and a program without one stops before it
// measures anything. A benchmark that cannot set up its case reports an error instead of a
// figure; the program then exits with 1, so a run that errored never reads as a result.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/storage/resources.h"

namespace {

class ErrorNotingReporter : public benchmark::ConsoleReporter {
public:
    ErrorNotingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.error_occurred) failed.push_back(run.benchmark_name() + ": " + run.error_message);
        ConsoleReporter::ReportRuns(runs);
    }
    std::vector<std::string> failed;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bf::Resources::SetFallbackRoot(BF_SOURCE_CONTENT);
    if (bf::Resources::Root().empty()) {
        std::cerr << argv[0] << ": no content folder found (set BF_CONTENT to the content folder); nothing measured\n";
        return 1;
    }
    ErrorNotingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.failed.empty()) return 0;
    std::cerr << argv[0] << ": " << reporter.failed.size() << " benchmark(s) could not measure:\n";
    for (const std::string& f : reporter.failed) std::cerr << "  " << f << "\n";
    return 1;
}
