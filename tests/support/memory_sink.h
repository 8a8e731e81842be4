#pragma once
// A printer for the tests that keeps its job in memory.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/printer_sink.h"

namespace ondulor::testing {

// A printer that keeps the bytes of the job. From byte number refuse_from
// (counted from 1 among the bytes taken) on it takes nothing any more.
class MemorySink : public PrinterSink {
public:
    std::vector<std::uint8_t> bytes;
    long refuse_from = 0;  // 0: takes everything
    long offers = 0;       // every byte offered to take(), taken or not
    int jobs_begun = 0;
    int jobs_ended = 0;
    // Called before each byte is offered, with the number of bytes taken so far.
    std::function<void(long)> before_byte;

protected:
    void open_job() override {
        bytes.clear();
        ++jobs_begun;
    }
    bool take(std::uint8_t byte) override {
        if (before_byte) before_byte(static_cast<long>(bytes.size()));
        ++offers;
        if (refuse_from > 0 && static_cast<long>(bytes.size()) + 1 >= refuse_from) return false;
        bytes.push_back(byte);
        return true;
    }
    void close_job(bool /*complete*/) override { ++jobs_ended; }
};

}  // namespace ondulor::testing
