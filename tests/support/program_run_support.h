#pragma once
// Running the real program binary from a test, as a teacher's script would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ondulor::testing {

struct ProgramRun {
    int status = -1;
    std::string out;  // standard output and error together
};

// Runs `program` (default: the built binary) in `dir` with these arguments,
// which the caller quotes for the shell. In a cross build the program runs in
// the same emulator as the tests (ONDULOR_TEST_EMULATOR, empty otherwise).
inline ProgramRun run_ondulor(const std::filesystem::path& dir, const std::string& args,
                              const std::string& program = ONDULOR_TEST_BINARY) {
    const std::string command =
        "cd '" + dir.string() + "' && " + ONDULOR_TEST_EMULATOR + " '" + program + "' " + args + " 2>&1";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) run.out += buffer.data();
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// A fresh folder for one test, removed afterwards.
struct ScratchFolder : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        // The process id keeps apart the same test run from two build trees at once.
        dir = std::filesystem::temp_directory_path() / ("ondulor-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

// The rows of a CSV file, split at commas (the header is row 0).
inline std::vector<std::vector<std::string>> read_csv(const std::filesystem::path& path) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        while (std::getline(split, field, ',')) fields.push_back(field);
        if (!line.empty() && line.back() == ',') fields.emplace_back();
        rows.push_back(std::move(fields));
    }
    return rows;
}

}  // namespace ondulor::testing
