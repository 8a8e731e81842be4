#pragma once
// Files a user keeps (traces, recordings, screenshots, snapshots, print jobs
// and their previews, the settings) are whole or not there. Each is written
// under a partial name in its own folder (NAME.part), every write and the
// close checked, and given its final name only when it is complete, by a
// rename that never replaces a file someone else made. A numbered name
// (run-0001.gif) is taken with an exclusive create of its partial name, so
// two programs writing into one folder never take the same number. A program
// killed in the middle leaves only a partial name behind, which says that
// the file is incomplete.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ondulor {

// The system's words for an errno value ("No space left on device").
std::string error_text(int error);

// The name a file is written under until it is complete: NAME.part.
std::filesystem::path partial_path(const std::filesystem::path& file);

// Renames without ever replacing a file of the new name; false with errno
// EEXIST when there is one. A file system that cannot promise that gets a
// hard link and an unlink, which promise the same.
bool rename_new(const std::filesystem::path& from, const std::filesystem::path& to);

// What a symbolic link finally points at (the path itself when it is none),
// so that writing a file through a link changes the file and keeps the link.
std::filesystem::path link_target(const std::filesystem::path& path);

// The numbered names of one kind in one folder: folder/prefix NNNN suffix.
struct NumberedName {
    std::filesystem::path folder;
    std::string prefix;  // "run-"
    std::string suffix;  // ".gif"
    // A file that belongs beside each numbered one (".png" beside job-NNNN.prn):
    // a number whose companion exists is not taken either. Empty for none.
    std::string companion_suffix;

    std::filesystem::path at(int number) const;
};

struct KeepRules {
    // A file of the final name is replaced, at the moment the complete new one
    // takes its place (a name the user gave, the settings). Otherwise nothing
    // is ever replaced.
    bool replace = false;
    // Writes are gathered up to this many bytes before they go to the file;
    // 0 writes each at once. Allocated when the file is made, never later.
    std::size_t buffer_bytes = 0;
    // Written under its final name from the start: only for a file in the
    // browser's memory, which the page reads while it grows and which
    // nothing outlives.
    bool in_place = false;
};

class KeptFile {
public:
    KeptFile() = default;
    // Makes the partial file of `final_path`: NAME.part, or NAME.2.part, …
    // when that name is another writer's. On failure the file is not open
    // and error() says why. A name that may be replaced is followed through
    // its symbolic links, so the link stays and its file changes. A name
    // that is no regular file (/dev/stdout, a pipe, /dev/full) has nothing
    // to replace and is written directly.
    static KeptFile create(const std::filesystem::path& final_path, KeepRules rules = {});
    // The first number from `first` on whose file (and companion) does not
    // exist and whose partial name this program could take.
    static KeptFile create_numbered(const NumberedName& name, int first, KeepRules rules = {});
    KeptFile(KeptFile&& other) noexcept;
    KeptFile& operator=(KeptFile&& other) noexcept;
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;
    // A file neither completed nor kept as incomplete is removed.
    ~KeptFile();

    bool is_open() const { return fd_ >= 0; }
    // Every byte, or false (and failed()) at the first that could not be written.
    bool write(std::span<const std::uint8_t> bytes);
    bool write(std::string_view text);
    // Sends what is gathered to the file; false when it could not.
    bool flush();

    bool failed() const { return error_ != 0; }
    // errno of the first fault; 0 while there was none.
    int error_number() const { return error_; }
    // "cannot write NAME: cause" when it could not be made, "cannot write
    // PARTIAL: cause" when a write failed, "cannot create NAME: cause" when
    // it could not take its name.
    const std::string& error() const { return message_; }
    // Goes on after a fault of a file written without gathering, where a
    // failed write left the file as it was (a print job's byte that is sent
    // again after Retry).
    void forget_fault();

    // Flushes, closes (checked) and gives the file its final name; nothing
    // when it is there, else why not (and the partial file is removed).
    std::optional<std::string> commit();
    // Closes and removes the partial file.
    void discard();
    // Closes and leaves what was written under the partial name (a stream cut
    // by a fault, an aborted print job); false when even the close failed.
    bool keep_incomplete();

    // The name the file has when complete (for a numbered file the number
    // finally taken, known after commit()).
    const std::filesystem::path& path() const { return final_; }
    const std::filesystem::path& partial() const { return partial_; }
    int number() const { return number_; }

private:
    bool open_direct();
    bool open_partial(const std::filesystem::path& partial);
    void fault(const char* what, const std::filesystem::path& file, int error);
    bool write_through(const std::uint8_t* data, std::size_t size);
    bool close_file();
    bool publish();

    int fd_ = -1;
    std::filesystem::path final_;
    std::filesystem::path partial_;
    std::optional<NumberedName> numbered_;
    bool direct_ = false;  // written under its final name: a device or a pipe
    int number_ = 0;
    KeepRules rules_;
    std::vector<std::uint8_t> buffer_;
    std::size_t buffered_ = 0;
    int error_ = 0;
    std::string message_;
};

}  // namespace ondulor
