// Golden runs: key scripts whose every picture, print job, print preview and
// trace is kept as a file in golden/expected/NAME/, so that a change of what
// the program shows, prints or writes is seen at once and can be looked at.
// A failing run leaves its differing files, and a diff picture of each
// differing picture, in golden-failures/NAME/ of the build tree.
// ONDULOR_UPDATE_GOLDENS=1 writes the goldens anew from the runs (only in a
// commit that changes an output on purpose).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "golden_check.h"
#include "program_run_support.h"

namespace ondulor {
namespace {

namespace fs = std::filesystem;
const fs::path golden_dir = ONDULOR_GOLDEN_DIR;
const fs::path failure_root = ONDULOR_GOLDEN_FAILURE_DIR;

struct GoldenCase {
    std::string name;
    std::string options;
    std::string script;
};
void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<GoldenCase> read_cases() {
    std::vector<GoldenCase> cases;
    std::ifstream in(golden_dir / "cases.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto bar1 = line.find('|');
        const auto bar2 = line.find('|', bar1 + 1);
        if (bar2 == std::string::npos) continue;
        cases.push_back({trimmed(line.substr(0, bar1)), trimmed(line.substr(bar1 + 1, bar2 - bar1 - 1)),
                         trimmed(line.substr(bar2 + 1))});
    }
    return cases;
}

const GoldenCase& case_named(const std::string& name) {
    static const std::vector<GoldenCase> cases = read_cases();
    const auto found = std::find_if(cases.begin(), cases.end(), [&](const GoldenCase& c) { return c.name == name; });
    if (found == cases.end()) throw std::invalid_argument("no golden case " + name);
    return *found;
}

testing::ProgramRun run_case(const GoldenCase& c, const fs::path& dir) {
    return testing::run_ondulor(dir, "--headless " + c.options + " --keys '" + c.script + "'");
}

bool updating_goldens() {
    const char* update = std::getenv("ONDULOR_UPDATE_GOLDENS");
    return update && std::string(update) == "1";
}

class GoldenRun : public testing::ScratchFolder, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenRun, OutputsEqualTheirGoldens) {
    const GoldenCase& c = GetParam();
    const auto run = run_case(c, dir);
    ASSERT_EQ(run.status, 0) << run.out;
    const fs::path failures = failure_root / c.name;
    fs::remove_all(failures);
    if (updating_goldens()) {
        testing::replace_golden_folder(dir, golden_dir / "expected" / c.name);
        return;
    }
    for (const auto& difference : testing::compare_golden_folder(dir, golden_dir / "expected" / c.name, failures))
        ADD_FAILURE() << "golden run '" << c.name << "' (" << c.script << ")\n" << difference;
}

std::string case_name(const ::testing::TestParamInfo<GoldenCase>& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenRun, ::testing::ValuesIn(read_cases()), case_name);

TEST(GoldenCases, ThereAreCasesToRun) { EXPECT_FALSE(read_cases().empty()); }

TEST(GoldenCases, EveryGoldenFolderIsACasesRun) {
    std::set<std::string> names;
    for (const auto& c : read_cases()) names.insert(c.name);
    for (const auto& entry : fs::directory_iterator(golden_dir / "expected"))
        EXPECT_TRUE(names.count(entry.path().filename().string())) << entry.path() << " is no case of cases.txt";
}

// Outputs of different golden runs, or of one run at different moments, that
// the program makes equal on purpose: a view gives back the page it was
// opened from, a retried print job is the job that did not fail. Each is a
// rule of the program, so it is asserted by name rather than left to equal
// goldens. The first output is the one the others must equal.
struct Output {
    std::string case_name;
    std::string file;
};
struct SameOutputs {
    std::string rule;
    std::vector<Output> outputs;
};
void PrintTo(const SameOutputs& same, std::ostream* out) { *out << same.rule; }

const SameOutputs same_outputs[] = {
    {"UnzoomingGivesBackThePausedPage", {{"paused-1", "paused.png"}, {"paused-1", "unzoom.png"}}},
    {"HistoryBackAPrintAndARetriedPrintGiveBackThePausedPage",
     {{"paused-4", "paused.png"}, {"history-4", "back.png"}, {"print-matrix", "after.png"},
      {"print-fault", "retried.png"}}},
    {"ALaserPrintGivesBackThePausedPage", {{"paused-2", "paused.png"}, {"print-laser", "after.png"}}},
    {"SpectrumBackGivesBackThePausedPage", {{"paused-7", "paused.png"}, {"spectrum-7", "back.png"}}},
    {"EscFromARunGivesBackItsDialog", {{"dialog-4", "dialog.png"}, {"back-to-dialog", "dialog-again.png"}}},
    {"ARetriedPrintJobShowsTheUninterruptedPage",
     {{"print-matrix", "printout/job-0001.png"}, {"print-fault", "printout/job-0001.png"}}},
    {"ARetriedPrintJobSendsTheUninterruptedBytes",
     {{"print-matrix", "printout/job-0001.prn"}, {"print-fault", "printout/job-0001.prn"}}},
};

class SameOutput : public testing::ScratchFolder, public ::testing::WithParamInterface<SameOutputs> {};

TEST_P(SameOutput, OfTheirRuns) {
    std::set<std::string> runs;
    for (const auto& output : GetParam().outputs) runs.insert(output.case_name);
    for (const auto& name : runs) {
        fs::create_directories(dir / name);
        const auto run = run_case(case_named(name), dir / name);
        ASSERT_EQ(run.status, 0) << name << ": " << run.out;
    }
    const Output& first = GetParam().outputs.front();
    for (const auto& other : GetParam().outputs) {
        const auto difference = testing::compare_outputs(dir / first.case_name / first.file,
                                                         dir / other.case_name / other.file);
        EXPECT_FALSE(difference) << other.case_name << ": " << other.file << " is not " << first.case_name << ": "
                                 << first.file << ": " << difference.value_or("");
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, SameOutput, ::testing::ValuesIn(same_outputs),
                         [](const ::testing::TestParamInfo<SameOutputs>& case_info) { return case_info.param.rule; });

}  // namespace
}  // namespace ondulor
