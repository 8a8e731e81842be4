#include "printer/command_sink.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "printer/sink_io.h"

namespace ondulor {
using namespace printer_io;

// ---------------------------------------------------------------------------
// A command's standard input

CommandSink::CommandSink(std::vector<std::string> words, Console& console, std::chrono::milliseconds byte_wait)
    : words_(std::move(words)), console_(console), byte_wait_(byte_wait) {}

CommandSink::~CommandSink() {
    close_job(true);
    collect(program_end_grace);
    for (std::size_t i = 0; i < running_.size(); ++i)
        console_.line("ondulor: the printer command " + words_.front() +
                      " is still running; the program ends without waiting for it");
}

void CommandSink::open_job() {
    said_ = false;
    collect(std::chrono::milliseconds(0));
}

void CommandSink::fault(const std::string& what) {
    if (!said_) console_.line("ondulor: the printer command " + words_.front() + " " + what);
    said_ = true;
}

bool CommandSink::start() {
    if (words_.empty()) return false;
    std::vector<char*> argv;
    for (auto& word : words_) argv.push_back(word.data());
    argv.push_back(nullptr);

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        fault("cannot be started: " + error_text(errno));
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(ends[0]);
        ::close(ends[1]);
        fault("cannot be started: " + error_text(error));
        return false;
    }
    if (child == 0) {
        // The command gets the signals as a program started from a shell
        // would: this program ignores or holds back SIGPIPE for itself.
        ::signal(SIGPIPE, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // Only the read end survives the exec, as standard input (dup2 clears close-on-exec).
        ::dup2(ends[0], STDIN_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(ends[0]);
    // Writes never block: a command that stops reading is waited for a bounded
    // time. A pipe that holds a whole job (most systems give that already)
    // lets a command that reads only at its end take the job all the same.
    ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    ::fcntl(ends[1], F_SETPIPE_SZ, 1 << 16);
    child_ = child;
    running_.push_back(child);
    fd_ = ends[1];
    return true;
}

bool CommandSink::take(std::uint8_t byte) {
    if (child_ < 0 && !start()) return false;
    if (fd_ < 0) return false;
    // A command that has ended makes the write fail with EPIPE. The signal
    // that comes with it would end this program, so it is held back for the
    // write and taken off again.
    sigset_t pipe_signal;
    sigset_t before;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    bool written = write_byte(fd_, byte);
    int error = errno;
    const auto deadline = Clock::now() + byte_wait_;
    while (!written && (error == EAGAIN || error == EWOULDBLOCK)) {
        // The pipe is full: the command is not reading (yet).
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd ready{fd_, POLLOUT, 0};
        ::poll(&ready, 1, static_cast<int>(std::min<long long>(left, wait_slice_ms)));
        waiting();
        written = write_byte(fd_, byte);
        error = errno;
    }
    if (!written && error == EPIPE) {
        const timespec no_wait{};
        sigtimedwait(&pipe_signal, nullptr, &no_wait);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (written) return true;
    if (error == EAGAIN || error == EWOULDBLOCK) {
        std::array<char, 32> seconds{};
        std::snprintf(seconds.data(), seconds.size(), "%.1f", static_cast<double>(byte_wait_.count()) / 1000.0);
        fault("took no byte for " + std::string(seconds.data()) + " s");
    } else if (error == EPIPE) {
        // Nothing more of this job can reach it.
        ::close(fd_);
        fd_ = -1;
        fault("stopped reading the print job");
    } else {
        fault("cannot be sent the print job: " + error_text(error));
    }
    return false;
}

void CommandSink::close_job(bool /*complete*/) {
    // The end of its input tells the command that the job is complete.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (child_ < 0) return;
    child_ = -1;
    collect(job_end_grace);
}

void CommandSink::collect(std::chrono::milliseconds grace) {
    const auto deadline = Clock::now() + grace;
    for (;;) {
        for (std::size_t i = 0; i < running_.size();) {
            int status = 0;
            const pid_t ended = ::waitpid(running_[i], &status, WNOHANG);
            if (ended == running_[i] || (ended < 0 && errno != EINTR)) {
                if (ended == running_[i]) report(status);
                running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        if (running_.empty() || Clock::now() >= deadline) return;
        waiting();
        ::usleep(10'000);
    }
}

void CommandSink::report(int status) {
    const std::string name = "ondulor: the printer command " + words_.front();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        console_.line(name + " could not be run");
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        console_.line(name + " ended with status " + std::to_string(WEXITSTATUS(status)));
    } else if (WIFSIGNALED(status)) {
        console_.line(name + " was ended by signal " + std::to_string(WTERMSIG(status)));
    }
}

}  // namespace ondulor
