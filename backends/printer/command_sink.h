#pragma once
// A printer sink that gives each job to a command on its standard input (for
// example "lp -o raw"), and the splitting of a command text into its words.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/console.h"
#include "platform/printer_sink.h"
#include "printer/command_words.h"

namespace ondulor {

// Each job to a new run of a command, on its standard input. The command is
// started directly (never through a shell), when the job's first byte comes;
// once it has ended, no further byte of the job is taken. A byte the command
// does not take within byte_wait fails (the printer timed out). The program
// never waits for a command to end: after a job its input is closed and it
// is collected later (at the next job, at the end), and a command that fails
// is reported on the console with its status.
class CommandSink : public PrinterSink {
public:
    static constexpr std::chrono::milliseconds default_byte_wait{10'000};
    // How long the end of a job and the end of the program give a command to end.
    static constexpr std::chrono::milliseconds job_end_grace{200};
    static constexpr std::chrono::milliseconds program_end_grace{1'000};

    // words[0] is looked up on the PATH; words must not be empty.
    CommandSink(std::vector<std::string> words, Console& console,
                std::chrono::milliseconds byte_wait = default_byte_wait);
    ~CommandSink() override;
    CommandSink(const CommandSink&) = delete;
    CommandSink& operator=(const CommandSink&) = delete;

    void collect(std::chrono::milliseconds grace) override;
    // Commands started and not yet collected.
    std::size_t running() const { return running_.size(); }

protected:
    void open_job() override;
    bool take(std::uint8_t byte) override;
    void close_job(bool complete) override;

private:
    bool start();
    void fault(const std::string& what);
    void report(int status);

    std::vector<std::string> words_;
    Console& console_;
    std::chrono::milliseconds byte_wait_;
    std::vector<pid_t> running_;
    pid_t child_ = -1;  // the command of the current job
    int fd_ = -1;
    bool said_ = false;  // a fault of this job has been said
};

}  // namespace ondulor
