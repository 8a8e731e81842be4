/*
 * Carries the bytes of print jobs to a spool file or to the standard input of a command, and
 * splits a command text into words. Both ways of sending, port and device, go through put, which
 * counts the bytes that the sink's take accepts. A sink opens its file or starts its command at
 * the first byte of a job, not at begin_job, so an empty job leaves nothing behind. Ending the job
 * closes the descriptor, and then either the preview is written or the command is waited for.
 */
#include "platform/printer_sink.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ondulor {

// The counters are reset before open_job, so a failure set for tests strikes once in each job.
void PrinterSink::begin_job() {
    taken_ = 0;
    failed_once_ = false;
    open_job();
}

void PrinterSink::end_job() { close_job(); }

bool PrinterSink::put(std::uint8_t byte) {
    // With fail_at_ 3, two bytes are taken, the third offer fails, and the same byte offered again
    // goes through to take. The refused offer is not counted, so taken_ stays 2 until then.
    if (fail_at_ > 0 && !failed_once_ && taken_ + 1 == fail_at_) {
        failed_once_ = true;
        return false;
    }
    if (!take(byte)) return false;
    ++taken_;
    return true;
}

namespace {
// Selected and not busy: what a printer that took the byte answers.
constexpr std::uint8_t printer_status_ready = 0x90;

std::string error_text(int error) { return std::error_code(error, std::generic_category()).message(); }

// One byte to a file descriptor; false when it was not written.
bool write_byte(int fd, std::uint8_t byte) {
    // A signal that arrives before anything is written gives EINTR, which is no fault of the
    // printer, so the write is tried again. On false, errno still holds the cause, which the
    // callers may use.
    for (;;) {
        const ssize_t n = ::write(fd, &byte, 1);
        if (n == 1) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}
}  // namespace

std::uint8_t printer_port_send(PrinterSink& sink, std::uint8_t byte) {
    return sink.put(byte) ? printer_status_ready : printer_status_timeout;
}

// The position moves only for a byte that was taken, so after a failure it is still the index of
// the byte to send again.
bool printer_device_write(PrinterDeviceStream& stream, std::uint8_t byte) {
    if (!stream.sink.put(byte)) return false;
    ++stream.position;
    return true;
}

std::filesystem::path JobPreview::preview_path(const std::filesystem::path& job_file) {
    std::filesystem::path png = job_file;
    png.replace_extension(".png");
    return png;
}

// ---------------------------------------------------------------------------
// Spool files

SpoolFileSink::SpoolFileSink(std::filesystem::path folder, Console& console, JobPreview* preview)
    : folder_(std::move(folder)), console_(console), preview_(preview) {}

// Only releases the descriptor: a job still open here gets no preview.
SpoolFileSink::~SpoolFileSink() {
    if (fd_ >= 0) ::close(fd_);
}

void SpoolFileSink::open_job() { tried_ = false; }

// Finds a free job number and creates its file. A failure leaves fd_ negative, so the next byte
// offered tries again.
bool SpoolFileSink::create_file() {
    std::error_code ec;
    // The error is not examined here: if the folder is missing after all, the open below fails and
    // its message gives the cause.
    std::filesystem::create_directories(folder_, ec);
    for (int number = next_number_;; ++number) {
        std::array<char, 32> name{};
        std::snprintf(name.data(), name.size(), "job-%04d.prn", number);
        const std::filesystem::path path = folder_ / name.data();
        // A number whose preview exists is passed over even when its job file is gone. If
        // job-0001.png is there, the search goes on to job-0002.prn.
        if (std::filesystem::exists(JobPreview::preview_path(path), ec)) continue;
        // O_EXCL: a job file that exists already, whoever made it, is never touched.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            fd_ = fd;
            job_file_ = path;
            // The next job starts its search here and does not probe the numbers already passed.
            next_number_ = number + 1;
            return true;
        }
        if (errno == EEXIST) continue;
        // Said once per job: a student who retries sees the fault prompt again instead.
        if (!tried_) console_.line("ondulor: cannot create a print job file in " + folder_.string() + ": " +
                                   error_text(errno));
        tried_ = true;
        return false;
    }
}

bool SpoolFileSink::take(std::uint8_t byte) {
    if (fd_ < 0 && !create_file()) return false;
    return write_byte(fd_, byte);
}

void SpoolFileSink::close_job() {
    // No byte was taken, so there is no file to close or preview. Without this test the preview
    // would be made from the previous job's file.
    if (fd_ < 0) return;
    if (::close(fd_) != 0)
        console_.line("ondulor: the print job " + job_file_.string() + " may be incomplete: " + error_text(errno));
    fd_ = -1;
    // Comes after the close, when the job file has all its bytes. A failed preview is only
    // reported and the job file stays.
    if (preview_) {
        if (auto error = preview_->write_preview(job_file_)) console_.line("ondulor: no print preview: " + *error);
    }
}

// ---------------------------------------------------------------------------
// A command's standard input

CommandSink::CommandSink(std::vector<std::string> words, Console& console)
    : words_(std::move(words)), console_(console) {}

CommandSink::~CommandSink() { finish(); }

void CommandSink::open_job() { tried_ = false; }

// Starts the command with a pipe as its standard input. On success child_ and fd_ are both set; on
// failure both stay negative, so a later byte can try again.
bool CommandSink::start() {
    if (words_.empty()) return false;
    std::vector<char*> argv;
    // The pointers refer to the strings in words_, which must stay unchanged until the exec. The
    // list is built before the fork, so the child has nothing to allocate.
    for (auto& word : words_) argv.push_back(word.data());
    argv.push_back(nullptr);

    int ends[2];
    // With close-on-exec the command does not inherit the write end. If it did, it would hold its
    // own input open and never see the end of the job.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        if (!tried_) console_.line("ondulor: cannot start the printer command: " + error_text(errno));
        tried_ = true;
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        // Saved before the two closes, which may change errno.
        const int error = errno;
        ::close(ends[0]);
        ::close(ends[1]);
        if (!tried_) console_.line("ondulor: cannot start the printer command: " + error_text(error));
        tried_ = true;
        return false;
    }
    // execvp returns only when it fails. The child then leaves through _exit, which does not flush
    // output buffers copied from the parent, and 127 tells finish that the command never ran.
    if (child == 0) {
        // Only the read end survives the exec, as standard input (dup2 clears close-on-exec).
        ::dup2(ends[0], STDIN_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(ends[0]);
    // Stays set until finish has collected the child, even after fd_ is closed; that is how take
    // knows the job has had its command.
    child_ = child;
    fd_ = ends[1];
    return true;
}

bool CommandSink::take(std::uint8_t byte) {
    if (child_ < 0 && !start()) return false;
    // The command stopped reading earlier in this job. It is not started a second time, since the
    // new run would get only the rest of the job.
    if (fd_ < 0) return false;
    // A command that has ended makes the write fail with EPIPE. The signal
    // that comes with it would end this program, so it is held back for the
    // write and taken off again.
    sigset_t pipe_signal;
    sigset_t before;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    const bool written = write_byte(fd_, byte);
    // Kept because the signal calls below may change errno.
    const int error = errno;
    if (!written && error == EPIPE) {
        // A zero timeout removes a pending SIGPIPE without waiting. It must happen before the old
        // mask is restored, or the signal would be delivered then.
        const timespec no_wait{};
        sigtimedwait(&pipe_signal, nullptr, &no_wait);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!written && error == EPIPE) {
        // Nothing more of this job can reach it.
        ::close(fd_);
        fd_ = -1;
    }
    return written;
}

void CommandSink::close_job() { finish(); }

// Called at the end of a job and again by the destructor; fd_ and child_ are reset to -1, so a
// second call does nothing.
void CommandSink::finish() {
    // The pipe is closed before the wait: a command that reads to the end of its input would
    // otherwise never finish, and waitpid would never return.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (child_ < 0) return;
    int status = 0;
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
    const std::string name = "ondulor: the printer command " + words_.front();
    // 127 is what the child reports when the exec failed. A command that itself ends with 127 gets
    // the same message.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        console_.line(name + " could not be run");
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        console_.line(name + " ended with status " + std::to_string(WEXITSTATUS(status)));
    } else if (WIFSIGNALED(status)) {
        console_.line(name + " was ended by signal " + std::to_string(WTERMSIG(status)));
    }
}

// ---------------------------------------------------------------------------
// Words

CommandWords split_command_words(std::string_view text) {
    CommandWords result;
    std::string word;
    // Kept apart from word being empty, so that a quoted empty string still counts as a word.
    bool in_word = false;
    // Drops the words found so far, so that an error never comes with half a command.
    const auto fail = [&result](std::string why) {
        result.words.clear();
        result.error = std::move(why);
        return result;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Tested before the blanks and the general backslash case; otherwise the newline would be
        // added to the word literally.
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;  // a continued line: the two characters vanish
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n') {
            if (in_word) result.words.push_back(std::move(word));
            // A string that was moved from has an unspecified value, so it is emptied before the
            // next word.
            word.clear();
            in_word = false;
            continue;
        }
        // A shell would take these as pipes, redirections or lists; the
        // command runs without one, so they would silently become arguments.
        if (std::strchr("|&;<>()", c) != nullptr)
            return fail(std::string("the printer command is run without a shell; quote the character '") + c +
                        "' or leave it out");
        in_word = true;
        if (c == '\\') {
            if (i + 1 >= text.size()) return fail("the printer command ends with a backslash");
            word += text[++i];
        } else if (c == '\'') {
            const std::size_t close = text.find('\'', i + 1);
            if (close == std::string_view::npos) return fail("the printer command has an unterminated ' quote");
            word.append(text.substr(i + 1, close - i - 1));
            // Stands on the closing quote, and the loop's increment steps past it. The word stays
            // open, so text that follows directly is joined to it.
            i = close;
        } else if (c == '"') {
            std::size_t j = i + 1;
            for (;; ++j) {
                if (j >= text.size()) return fail("the printer command has an unterminated \" quote");
                const char d = text[j];
                if (d == '"') break;
                // Before other characters the backslash itself is kept: "a\$b" gives a$b, while
                // "a\nb" keeps both the backslash and the n.
                if (d == '\\' && j + 1 < text.size()) {
                    const char next = text[j + 1];
                    if (next == '\n') {
                        ++j;
                        continue;
                    }
                    if (next == '"' || next == '\\' || next == '$' || next == '`') {
                        word += next;
                        ++j;
                        continue;
                    }
                }
                word += d;
            }
            i = j;
        } else {
            word += c;
        }
    }
    if (in_word) result.words.push_back(std::move(word));
    // Reached for a text of nothing but blanks and continued lines. A pair of empty quotes passes,
    // as it makes one empty word.
    if (result.words.empty()) return fail("the printer command is empty");
    return result;
}

}  // namespace ondulor
