#pragma once
// The printer in the browser: each job is kept whole in memory, decoded to
// the dots it puts on paper and handed to the page, which shows its preview
// and offers job-NNNN.png and job-NNNN.prn as downloads. The browser's
// printer never fails a byte.
#include <cstdint>
#include <vector>

#include "platform/printer_sink.h"

namespace ondulor {

class WebPrinterSink : public PrinterSink {
public:
    WebPrinterSink();

protected:
    void open_job() override;
    bool take(std::uint8_t byte) override;
    void close_job(bool complete) override;

private:
    std::vector<std::uint8_t> job_;
    int next_number_ = 1;
};

}  // namespace ondulor
