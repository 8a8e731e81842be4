#include "platform/kept_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ondulor {

namespace {
// How many partial names of one final name are tried before giving up: each
// is another writer's at this moment, or one left by a program that died.
constexpr int partial_name_tries = 100;
// Symbolic links followed to the file itself, as the system's own limit.
constexpr int link_hops = 40;

bool name_taken(const std::filesystem::path& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

bool companion_taken(const NumberedName& name, const std::filesystem::path& path) {
    return !name.companion_suffix.empty() &&
           name_taken(std::filesystem::path(path).replace_extension(name.companion_suffix));
}

std::filesystem::path numbered_partial(const std::filesystem::path& final_path, int attempt) {
    if (attempt == 1) return partial_path(final_path);
    std::filesystem::path partial = final_path;
    partial += "." + std::to_string(attempt) + ".part";
    return partial;
}
}  // namespace

std::string error_text(int error) { return std::error_code(error, std::generic_category()).message(); }

std::filesystem::path partial_path(const std::filesystem::path& file) {
    std::filesystem::path partial = file;
    partial += ".part";
    return partial;
}

bool rename_new(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE  // a C library without renameat2 (the browser build's) takes the link at once
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

std::filesystem::path link_target(const std::filesystem::path& path) {
    std::filesystem::path at = path;
    for (int hop = 0; hop < link_hops; ++hop) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(at, ec)) return at;
        const std::filesystem::path to = std::filesystem::read_symlink(at, ec);
        if (ec) return at;
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    return at;
}

std::filesystem::path NumberedName::at(int number) const {
    std::array<char, 16> digits{};
    std::snprintf(digits.data(), digits.size(), "%04d", number);
    return folder / (prefix + digits.data() + suffix);
}

KeptFile KeptFile::create(const std::filesystem::path& final_path, KeepRules rules) {
    KeptFile file;
    file.final_ = rules.replace ? link_target(final_path) : final_path;
    file.rules_ = rules;
    if (file.open_direct()) return file;
    for (int attempt = 1; attempt <= partial_name_tries; ++attempt) {
        if (file.open_partial(numbered_partial(final_path, attempt))) return file;
        if (file.error_ != EEXIST) return file;
    }
    return file;
}

KeptFile KeptFile::create_numbered(const NumberedName& name, int first, KeepRules rules) {
    KeptFile file;
    file.rules_ = rules;
    file.numbered_ = name;
    for (int number = std::max(first, 1);; ++number) {
        const std::filesystem::path path = name.at(number);
        if (name_taken(path) || companion_taken(name, path)) continue;
        file.final_ = path;
        file.number_ = number;
        // O_EXCL: the partial name is this program's claim on the number.
        if (file.open_partial(partial_path(path))) return file;
        if (file.error_ != EEXIST) return file;
    }
}

bool KeptFile::open_direct() {
    struct stat info;
    const bool device = ::stat(final_.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
    if (!device && !rules_.in_place) return false;
    partial_ = final_;
    direct_ = true;
    const int fd = ::open(final_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (device ? 0 : O_CREAT | O_TRUNC), 0644);
    if (fd < 0) {
        fault("cannot create", final_, errno);
        return true;
    }
    fd_ = fd;
    buffer_.assign(rules_.buffer_bytes, 0);
    return true;
}

bool KeptFile::open_partial(const std::filesystem::path& partial) {
    partial_ = partial;
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Said with the name the user knows; the partial one is a detail.
        fault("cannot write", final_, errno);
        return false;
    }
    error_ = 0;
    message_.clear();
    fd_ = fd;
    buffer_.assign(rules_.buffer_bytes, 0);
    buffered_ = 0;
    return true;
}

KeptFile::KeptFile(KeptFile&& other) noexcept { *this = std::move(other); }

KeptFile& KeptFile::operator=(KeptFile&& other) noexcept {
    if (this == &other) return *this;
    discard();
    fd_ = std::exchange(other.fd_, -1);
    final_ = std::move(other.final_);
    partial_ = std::move(other.partial_);
    numbered_ = std::move(other.numbered_);
    direct_ = other.direct_;
    number_ = other.number_;
    rules_ = other.rules_;
    buffer_ = std::move(other.buffer_);
    buffered_ = other.buffered_;
    error_ = other.error_;
    message_ = std::move(other.message_);
    return *this;
}

KeptFile::~KeptFile() { discard(); }

void KeptFile::fault(const char* what, const std::filesystem::path& file, int error) {
    if (error_ != 0 && fd_ >= 0) return;  // the first fault is the one that tells
    error_ = error != 0 ? error : EIO;
    message_ = std::string(what) + " " + file.string() + ": " + error_text(error_);
}

bool KeptFile::write_through(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fault("cannot write", partial_, n == 0 ? EIO : errno);
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool KeptFile::write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0 || failed()) return false;
    if (buffer_.empty()) return write_through(bytes.data(), bytes.size());
    if (buffered_ + bytes.size() > buffer_.size() && !flush()) return false;
    if (bytes.size() >= buffer_.size()) return write_through(bytes.data(), bytes.size());
    std::copy(bytes.begin(), bytes.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(buffered_));
    buffered_ += bytes.size();
    return true;
}

bool KeptFile::write(std::string_view text) {
    return write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void KeptFile::forget_fault() {
    if (!buffer_.empty()) return;
    error_ = 0;
    message_.clear();
}

bool KeptFile::flush() {
    if (fd_ < 0 || failed()) return false;
    const std::size_t size = std::exchange(buffered_, 0);
    return write_through(buffer_.data(), size);
}

bool KeptFile::close_file() {
    if (fd_ < 0) return false;
    flush();
    if (!failed() && !direct_ && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
        fault("cannot write", partial_, errno);
    const int fd = std::exchange(fd_, -1);
    // A close that fails is a write that failed (an NFS server's full disk is
    // often told only here); it is not retried, the descriptor is gone.
    if (::close(fd) != 0 && errno != EINTR) fault("cannot write", partial_, errno);
    return !failed();
}

// The final name, or for a numbered file the next free number when another
// program has just taken it.
bool KeptFile::publish() {
    if (direct_) return true;
    if (rules_.replace) {
        if (std::rename(partial_.c_str(), final_.c_str()) == 0) return true;
        fault("cannot create", final_, errno);
        return false;
    }
    for (;;) {
        if (rename_new(partial_, final_)) return true;
        if (errno != EEXIST || !numbered_) {
            fault("cannot create", final_, errno);
            return false;
        }
        // Past numbers another writer has claimed with its partial name too.
        do {
            final_ = numbered_->at(++number_);
        } while (name_taken(partial_path(final_)) || companion_taken(*numbered_, final_));
    }
}

std::optional<std::string> KeptFile::commit() {
    if (fd_ < 0) return message_.empty() ? "cannot write " + final_.string() + ": nothing was written" : message_;
    if (close_file() && publish()) return std::nullopt;
    if (!direct_) ::unlink(partial_.c_str());
    return message_;
}

void KeptFile::discard() {
    if (fd_ < 0) return;
    ::close(std::exchange(fd_, -1));
    if (!direct_) ::unlink(partial_.c_str());
}

bool KeptFile::keep_incomplete() {
    if (fd_ < 0) return false;
    // A fault before is why the file is incomplete; only a new one counts here.
    const bool failed_before = failed();
    return close_file() || failed_before;
}

}  // namespace ondulor
