// Files a user keeps: whole under their final name or not there at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kept_file.h"
#include "program_run_support.h"
#include "small_disk.h"

namespace ondulor {
namespace {

namespace fs = std::filesystem;
using KeptFiles = testing::ScratchFolder;

// A file that cannot be opened gives a marker text, so a comparison fails with a readable message.
// Binary mode keeps the bytes exactly as written.
std::string text_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "(missing)";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    // directory_iterator promises no order, so the names are sorted to make the comparisons
    // repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(KeptFiles, WrittenUnderItsPartialName_finalOnlyWhenComplete) {
    // Once without a buffer and once with 4 bytes, which the first line fills exactly and the
    // second, 10 bytes long, overruns.
    for (const std::size_t buffer : {std::size_t{0}, std::size_t{4}}) {
        const fs::path file = dir / ("trace-" + std::to_string(buffer) + ".csv");
        KeptFile kept = KeptFile::create(file, {.buffer_bytes = buffer});
        ASSERT_TRUE(kept.is_open()) << kept.error();
        EXPECT_EQ(kept.partial(), fs::path(file.string() + ".part"));
        EXPECT_TRUE(kept.write("a,b\n"));
        EXPECT_TRUE(kept.write("1,2345678\n"));  // longer than the buffer
        // Needed before the partial file is read: buffered text need not have reached the disk
        // yet.
        EXPECT_TRUE(kept.flush());
        EXPECT_EQ(text_of(kept.partial()), "a,b\n1,2345678\n");
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(kept.commit(), std::nullopt);
        EXPECT_EQ(text_of(file), "a,b\n1,2345678\n");
        EXPECT_FALSE(fs::exists(kept.partial()));
    }
}

TEST_F(KeptFiles, ExistingFinalName_replacedOnlyWhenAskedAndThenWhole) {
    const fs::path file = dir / "m.png";
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // KeptFile looks at it.
    std::ofstream(file) << "theirs";
    KeptFile never = KeptFile::create(file);
    never.write("mine");
    // The name is already taken when the file is created, yet the clash is reported only here, by
    // commit.
    EXPECT_EQ(never.commit(), "cannot create " + file.string() + ": File exists");
    EXPECT_EQ(text_of(file), "theirs");
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"m.png"}) << "the partial file is removed";

    KeptFile replacing = KeptFile::create(file, {.replace = true});
    replacing.write("mine");
    EXPECT_EQ(text_of(file), "theirs") << "until the new one is complete";
    EXPECT_EQ(replacing.commit(), std::nullopt);
    EXPECT_EQ(text_of(file), "mine");
}

TEST_F(KeptFiles, PartialNameOfAnotherWriter_isLeftAlone) {
    const fs::path file = dir / "r.gif";
    std::ofstream(file.string() + ".part") << "another program's";
    KeptFile kept = KeptFile::create(file);
    ASSERT_TRUE(kept.is_open()) << kept.error();
    // With the plain .part name taken, a number goes in before the suffix. The final name is
    // unaffected.
    EXPECT_EQ(kept.partial(), fs::path(file.string() + ".2.part"));
    kept.write("mine");
    EXPECT_EQ(kept.commit(), std::nullopt);
    EXPECT_EQ(text_of(file), "mine");
    EXPECT_EQ(text_of(file.string() + ".part"), "another program's");
}

TEST_F(KeptFiles, NotCompleted_isRemoved_orKeptUnderItsPartialName) {
    {
        // Leaving the block without commit or keep_incomplete destroys the object, and its partial
        // file goes with it.
        KeptFile dropped = KeptFile::create(dir / "a.csv");
        dropped.write("half a ro");
    }
    KeptFile cut = KeptFile::create(dir / "b.csv", {.buffer_bytes = 64});
    cut.write("half a ro");
    // The 9 characters fit in the 64-byte buffer, so this call has to write them out. cut is still
    // alive when the file is read below, so its destructor cannot have done it.
    EXPECT_TRUE(cut.keep_incomplete());
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"b.csv.part"});
    EXPECT_EQ(text_of(dir / "b.csv.part"), "half a ro");
}

TEST_F(KeptFiles, NumberedNames_skipWhatExists_andNeverMeet) {
    const NumberedName jobs{dir, "job-", ".prn", ".png"};
    EXPECT_EQ(jobs.at(7), dir / "job-0007.prn");
    std::ofstream(jobs.at(1)) << "theirs";
    // A number counts as used if either suffix exists: 1 is taken by a .prn and 2 by a .png alone.
    std::ofstream(dir / "job-0002.png") << "their picture";
    KeptFile first = KeptFile::create_numbered(jobs, 1);
    KeptFile second = KeptFile::create_numbered(jobs, 1);  // another program in the same folder
    ASSERT_TRUE(first.is_open() && second.is_open());
    EXPECT_EQ(first.number(), 3);
    // The first has not been committed, yet its number 3 is already held against the second.
    EXPECT_EQ(second.number(), 4);

    // The first's number is taken meanwhile by a file made another way: the
    // first moves on to the next free number, nothing is replaced.
    std::ofstream(jobs.at(3)) << "made meanwhile";
    std::ofstream(jobs.at(5)) << "also";
    first.write("one");
    second.write("two");
    // At this point 3 and 5 exist and 4 is held by the second, still uncommitted, so the first
    // free number is 6.
    EXPECT_EQ(first.commit(), std::nullopt);
    EXPECT_EQ(second.commit(), std::nullopt);
    EXPECT_EQ(first.path(), jobs.at(6));
    EXPECT_EQ(second.path(), jobs.at(4));
    EXPECT_EQ(text_of(jobs.at(3)), "made meanwhile");
    EXPECT_EQ(text_of(jobs.at(4)), "two");
    EXPECT_EQ(text_of(jobs.at(6)), "one");
}

TEST_F(KeptFiles, FolderThatCannotTakeAFile_isSaidWithTheCause) {
    KeptFile kept = KeptFile::create(dir / "no-such-folder" / "t.csv");
    EXPECT_FALSE(kept.is_open());
    EXPECT_EQ(kept.error(), "cannot write " + (dir / "no-such-folder" / "t.csv").string() +
                                ": No such file or directory");
    // A file that failed to open can still be used without harm: write returns false and commit
    // gives an error.
    EXPECT_FALSE(kept.write("x"));
    EXPECT_TRUE(kept.commit().has_value());
}

TEST_F(KeptFiles, FullDisk_nothingUnderTheFinalName_andTheCauseSaid) {
    const fs::path disk = dir / "disk";
    ONDULOR_SMALL_DISK(disk, 16 * 1024);
    const std::string block(4096, 'x');
    // Without a buffer the writes themselves run into the full disk. A 64 KiB buffer can hold all
    // the data, so the lack of space may show only at commit.
    for (const std::size_t buffer : {std::size_t{0}, std::size_t{64 * 1024}}) {
        const fs::path file = disk / ("big-" + std::to_string(buffer));
        KeptFile kept = KeptFile::create(file, {.buffer_bytes = buffer});
        ASSERT_TRUE(kept.is_open()) << kept.error();
        // 8 · 4096 = 32 KiB, twice the size of the disk. The results of write are ignored, because
        // commit must report the failure even if nobody looked at them.
        for (int i = 0; i < 8; ++i) kept.write(block);
        const auto error = kept.commit();
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, "cannot write " + kept.partial().string() + ": No space left on device");
        EXPECT_FALSE(fs::exists(file));
        // The second round needs this as well, since a partial file left behind would keep the
        // disk full.
        EXPECT_TRUE(names_in(disk).empty()) << "the partial file is removed";
    }
}

TEST_F(KeptFiles, LinkTarget_followsEveryLinkToTheFile) {
    fs::create_directories(dir / "real");
    std::ofstream(dir / "real" / "settings") << "pace=15\n";
    // A relative target counts from the folder that holds the link, not from the working
    // directory. The next link is absolute, so the chain covers both kinds.
    fs::create_symlink("real/settings", dir / "first");
    fs::create_symlink(dir / "first", dir / "second");
    EXPECT_EQ(link_target(dir / "second"), dir / "real" / "settings");
    EXPECT_EQ(link_target(dir / "real" / "settings"), dir / "real" / "settings");
    fs::create_symlink("missing", dir / "dangling");
    EXPECT_EQ(link_target(dir / "dangling"), dir / "missing") << "a link to a file still to be made";
}

}  // namespace
}  // namespace ondulor
