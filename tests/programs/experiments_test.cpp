// The teacher's guide (docs/teaching.md) quotes numbers from headless runs of
// its experiments, the key scripts docs/experiments/NAME.keys. The table
// docs/experiments/quoted.csv names, for each quoted number, the experiment,
// the trace column and the frame it comes from and the value as the guide
// prints it. These tests run every experiment and hold the guide to the
// program as it is: a change of the physics, of a run's length or of the
// trace shows up here as a number in the guide that no longer holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "headless/png_file.h"
#include "platform/key_script.h"
#include "program_run_support.h"

namespace ondulor {
namespace {

namespace fs = std::filesystem;

// The guide lives beside the tests: <source>/docs, the goldens in <source>/tests/golden.
const fs::path docs_dir = fs::path(ONDULOR_SOURCE_DIR) / "docs";
const fs::path experiments_dir = docs_dir / "experiments";

struct Quote {
    std::string experiment;
    std::string column;
    long frame = 0;
    std::string value;  // as the guide prints it: "3.20", "4.25e-007", "-0.5"
    std::string grid = "described";  // the grid that computed it: described or fine
    int line = 0;                    // in quoted.csv, for the messages
};

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Quote> read_quotes(const fs::path& path) {
    std::vector<Quote> quotes;
    const auto rows = testing::read_csv(path);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto& row = rows[i];
        if (row.empty() || (row.size() == 1 && row[0].empty())) continue;
        Quote q;
        q.line = static_cast<int>(i + 1);
        if (row.size() == 4 || row.size() == 5) {
            q.experiment = row[0];
            q.column = row[1];
            q.frame = std::strtol(row[2].c_str(), nullptr, 10);
            q.value = row[3];
            if (row.size() == 5) q.grid = row[4];
        }
        quotes.push_back(q);
    }
    return quotes;
}

std::vector<std::string> experiment_names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(experiments_dir))
        if (entry.path().extension() == ".keys") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A number as the guide writes it: sign, digits, a point with decimals and,
// for the screen's exponent form, e and a signed exponent ("4.25e-007").
bool is_printed_number(const std::string& text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    const std::size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == digits) return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    }
    if (i < text.size() && text[i] == 'e') {
        ++i;
        if (i == text.size() || (text[i] != '-' && text[i] != '+')) return false;
        ++i;
        const std::size_t exponent = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        if (i == exponent) return false;
    }
    return i == text.size();
}

// `value` written with as many decimals (and exponent digits) as `printed`
// shows, so that 3.2025651 becomes "3.20" beside "3.20" and 4.2451e-7
// becomes "4.25e-007" beside "4.25e-007".
std::string written_like(const std::string& printed, double value) {
    const auto e = printed.find('e');
    const std::string mantissa = printed.substr(0, e);
    const auto point = mantissa.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    char text[64];
    if (e == std::string::npos) {
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        std::string out = text;
        // A value that rounds to zero is printed without a sign.
        if (out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
        return out;
    }
    std::snprintf(text, sizeof text, "%.*e", decimals, value);
    std::string out = text;
    const auto oe = out.find('e');
    std::string digits = out.substr(oe + 2);
    const std::size_t width = printed.size() - e - 2;
    while (digits.size() < width) digits.insert(0, "0");
    while (digits.size() > width && digits[0] == '0') digits.erase(0, 1);
    return out.substr(0, oe + 2) + digits;
}

struct Trace {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

Trace read_trace(const fs::path& path) {
    auto rows = testing::read_csv(path);
    Trace trace;
    if (rows.empty()) return trace;
    trace.header = rows.front();
    trace.rows.assign(rows.begin() + 1, rows.end());
    return trace;
}

// Empty when the quote holds in the trace, otherwise why not.
std::string check_quote(const Quote& q, const Trace& trace) {
    const std::string where = "quoted.csv line " + std::to_string(q.line) + " (" + q.experiment + ", " +
                              q.column + ", frame " + std::to_string(q.frame) + "): ";
    if (!is_printed_number(q.value)) return where + "'" + q.value + "' is not a number as the guide prints one";
    const auto column = std::find(trace.header.begin(), trace.header.end(), q.column);
    const auto frame = std::find(trace.header.begin(), trace.header.end(), "frame");
    if (column == trace.header.end()) return where + "the trace has no column '" + q.column + "'";
    if (frame == trace.header.end()) return where + "the trace has no frame column";
    const auto c = static_cast<std::size_t>(column - trace.header.begin());
    const auto f = static_cast<std::size_t>(frame - trace.header.begin());
    const std::vector<std::string>* found = nullptr;
    for (const auto& row : trace.rows) {
        if (row.size() <= std::max(c, f) || std::strtol(row[f].c_str(), nullptr, 10) != q.frame) continue;
        if (found) return where + "the frame appears in more than one run";
        found = &row;
    }
    if (!found) return where + "the run has no such frame (" + std::to_string(trace.rows.size()) + " frames)";
    const std::string& cell = (*found)[c];
    if (cell.empty()) return where + "the trace leaves this column empty";
    const double value = std::strtod(cell.c_str(), nullptr);
    const std::string written = written_like(q.value, value);
    if (written != q.value)
        return where + "the trace has " + cell + ", which the guide would print as " + written + ", not " + q.value;
    return "";
}

// Runs one experiment as docs/make_experiments.sh does and returns its trace.
Trace run_experiment(const fs::path& dir, const std::string& name, const std::string& grid, int& status,
                     std::string& out) {
    const auto run = testing::run_ondulor(dir, "--headless --grid " + grid +
                                                   " --max-polls 1000000 --trace trace.csv --keys '@" +
                                                   (experiments_dir / (name + ".keys")).string() + "'");
    status = run.status;
    out = run.out;
    return read_trace(dir / "trace.csv");
}

// Every picture the run snapped stands in docs/experiments/pictures with the
// same pixels, so the guide never shows a screen the program no longer draws.
void expect_pictures_as_committed(const fs::path& dir, const std::string& name) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".png") continue;
        const fs::path committed = experiments_dir / "pictures" / entry.path().filename();
        const auto made = read_png8(entry.path(), 1024);
        const auto kept = read_png8(committed, 1024);
        ASSERT_TRUE(made) << name << ": cannot read its snap " << entry.path().filename();
        ASSERT_TRUE(kept) << name << ": " << committed << " is missing; run docs/make_experiments.sh";
        EXPECT_TRUE(made->pixels == kept->pixels)
            << name << ": " << committed << " differs from what the program shows now; run docs/make_experiments.sh";
    }
}

class Experiment : public testing::ScratchFolder, public ::testing::WithParamInterface<std::string> {};

TEST_P(Experiment, RunsHeadlessToItsEndAndEveryNumberTheGuideQuotesHolds) {
    const std::string& name = GetParam();
    int status = -1;
    std::string out;
    const Trace trace = run_experiment(dir, name, "described", status, out);
    ASSERT_EQ(status, 0) << name << ": " << out;
    ASSERT_FALSE(trace.rows.empty()) << name << " ran no frame";
    int quoted = 0;
    for (const Quote& q : read_quotes(experiments_dir / "quoted.csv")) {
        if (q.experiment != name || q.grid != "described") continue;
        ++quoted;
        EXPECT_EQ(check_quote(q, trace), "");
    }
    EXPECT_GT(quoted, 0) << name << " has no number in quoted.csv: what does the guide take from it?";
    // The pictures are the described grid's; the fine run is compared only by its numbers.
    expect_pictures_as_committed(dir, name);
}

// The same script on the fine grid, for the numbers the guide sets beside the
// described grid's. Its snaps land in the scratch folder and are not compared.
TEST_P(Experiment, EveryNumberTheGuideQuotesFromTheFineGridHolds) {
    const std::string& name = GetParam();
    std::vector<Quote> fine;
    for (const Quote& q : read_quotes(experiments_dir / "quoted.csv"))
        if (q.experiment == name && q.grid == "fine") fine.push_back(q);
    if (fine.empty()) GTEST_SKIP() << name << " quotes nothing from the fine grid";
    int status = -1;
    std::string out;
    const Trace trace = run_experiment(dir, name, "fine", status, out);
    ASSERT_EQ(status, 0) << name << ": " << out;
    for (const Quote& q : fine) EXPECT_EQ(check_quote(q, trace), "");
}

std::string experiment_case_name(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Guide, Experiment, ::testing::ValuesIn(experiment_names()), experiment_case_name);

// `value` stands in `text` as a number of its own, not as part of a longer one
// (3.20 does not stand in 13.205).
bool stands_in(const std::string& text, const std::string& value) {
    const auto part_of_number = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; };
    for (auto at = text.find(value); at != std::string::npos; at = text.find(value, at + 1)) {
        const bool clear_before = at == 0 || !(part_of_number(text[at - 1]) || text[at - 1] == '-');
        const std::size_t end = at + value.size();
        const bool clear_after =
            end == text.size() || !(std::isdigit(static_cast<unsigned char>(text[end])) ||
                                    (text[end] == '.' && end + 1 < text.size() &&
                                     std::isdigit(static_cast<unsigned char>(text[end + 1]))));
        if (clear_before && clear_after) return true;
    }
    return false;
}

TEST(GuideText, EveryQuotedNumberStandsInTheGuideAndBelongsToAnExperiment) {
    const std::string guide = read_text(docs_dir / "teaching.md");
    ASSERT_FALSE(guide.empty());
    const auto quotes = read_quotes(experiments_dir / "quoted.csv");
    ASSERT_FALSE(quotes.empty());
    const auto names = experiment_names();
    for (const Quote& q : quotes) {
        EXPECT_FALSE(q.experiment.empty())
            << "quoted.csv line " << q.line << " wants experiment,column,frame,value[,grid]";
        EXPECT_TRUE(q.grid == "described" || q.grid == "fine")
            << "quoted.csv line " << q.line << ": grid '" << q.grid << "' is neither described nor fine";
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), q.experiment))
            << "quoted.csv line " << q.line << ": no docs/experiments/" << q.experiment << ".keys";
        EXPECT_TRUE(stands_in(guide, q.value))
            << "quoted.csv line " << q.line << ": the guide does not print " << q.value;
    }
}

TEST(GuideText, EveryPictureTheGuideShowsExists) {
    const std::string guide = read_text(docs_dir / "teaching.md");
    int pictures = 0;
    const std::string mark = "](experiments/pictures/";
    for (auto at = guide.find(mark); at != std::string::npos; at = guide.find(mark, at + 1)) {
        const auto start = at + 2;
        const std::string file = guide.substr(start, guide.find(')', start) - start);
        ++pictures;
        EXPECT_TRUE(fs::exists(docs_dir / file)) << "docs/teaching.md shows " << file << ", which is not there";
    }
    EXPECT_GT(pictures, 0);
}

// In the window a script hands over to the keyboard where it ends, so the
// screen it ends on is the one its last picture shows only when that picture
// is its last step (a script that runs on after it leaves the student
// elsewhere). The window test shows the screens are the same; this holds
// where no X server is.
TEST(GuideText, EveryScriptEndsOnItsLastPicture) {
    for (const std::string& name : experiment_names()) {
        const KeyScript script = parse_key_script(read_text(experiments_dir / (name + ".keys")));
        ASSERT_EQ(script.error, "") << name;
        ASSERT_FALSE(script.steps.empty()) << name;
        const auto* last = std::get_if<ScriptSnap>(&script.steps.back());
        ASSERT_NE(last, nullptr) << name << ".keys goes on after its last snap:";
        EXPECT_TRUE(fs::exists(experiments_dir / "pictures" / last->path)) << name << ": no " << last->path;
    }
}

// Without the checker's own proof a check that never fails would look the same
// as one that holds: one experiment's quotes, each broken in one way.
using QuoteCheckerRun = testing::ScratchFolder;

std::string with_last_digit_changed(std::string value) {
    const auto e = value.find('e');
    auto i = (e == std::string::npos ? value.size() : e) - 1;
    value[i] = value[i] == '9' ? '0' : static_cast<char>(value[i] + 1);
    return value;
}

TEST_F(QuoteCheckerRun, FailsOnAChangedValueAWrongColumnOrAFrameTheRunNeverReached) {
    const auto quotes = read_quotes(experiments_dir / "quoted.csv");
    ASSERT_FALSE(quotes.empty());
    const Quote& original = quotes.front();
    int status = -1;
    std::string out;
    const Trace trace = run_experiment(dir, original.experiment, original.grid, status, out);
    ASSERT_EQ(status, 0) << out;
    ASSERT_EQ(check_quote(original, trace), "");

    struct Broken {
        const char* what;
        Quote quote;
    };
    std::vector<Broken> cases;
    Quote q = original;
    q.value = with_last_digit_changed(original.value);
    cases.push_back({"a value changed in its last digit", q});
    q = original;
    q.value = original.value + "1";
    cases.push_back({"one digit more than the trace bears out", q});
    q = original;
    q.column = "no_such_column";
    cases.push_back({"a column the trace does not have", q});
    q = original;
    q.frame = static_cast<long>(trace.rows.size()) + 1;
    cases.push_back({"a frame after the run's end", q});
    q = original;
    q.value = "about 3";
    cases.push_back({"a value that is no number", q});
    for (const Broken& broken : cases) EXPECT_NE(check_quote(broken.quote, trace), "") << broken.what;
}

TEST(QuoteChecker, WritesTheTraceValueAsTheGuidePrintsIt) {
    struct Case {
        const char* printed;
        double value;
        const char* written;
    };
    const Case cases[] = {
        {"3.20", 3.2025651151044676, "3.20"},
        {"4.25e-007", 4.2451136080170529e-07, "4.25e-007"},
        {"7.44e-001", 0.74441223898434616, "7.44e-001"},
        {"0.0496", 0.049571788731627812, "0.0496"},
        {"-1.43", -1.4317, "-1.43"},
        {"0.00", -0.001, "0.00"},
        {"175", 175.4, "175"},
        {"3.60e+001", 36.0, "3.60e+001"},
    };
    for (const Case& c : cases) EXPECT_EQ(written_like(c.printed, c.value), c.written) << c.printed;
}

TEST(QuoteChecker, FindsAValueOnlyAsANumberOfItsOwn) {
    EXPECT_TRUE(stands_in("a width of 3.20 A", "3.20"));
    EXPECT_TRUE(stands_in("(3.20)", "3.20"));
    EXPECT_TRUE(stands_in("ends at 3.20.", "3.20"));
    EXPECT_FALSE(stands_in("13.20 A", "3.20"));
    EXPECT_FALSE(stands_in("3.205 A", "3.20"));
    EXPECT_FALSE(stands_in("-3.20", "3.20"));
    EXPECT_TRUE(stands_in("4.25e-007 ns", "4.25e-007"));
}

}  // namespace
}  // namespace ondulor
