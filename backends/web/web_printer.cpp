#include "web/web_printer.h"

#include "web/browser_calls.h"
#include "platform/print_decoder.h"

namespace ondulor {

namespace {
// A dot-matrix job of the whole region is about 25 kB, a laser job 28 kB.
constexpr std::size_t usual_job_bytes = 64 * 1024;
}  // namespace

WebPrinterSink::WebPrinterSink() { job_.reserve(usual_job_bytes); }

void WebPrinterSink::open_job() { job_.clear(); }

bool WebPrinterSink::take(std::uint8_t byte) {
    job_.push_back(byte);
    return true;
}

void WebPrinterSink::close_job(bool complete) {
    // The browser's printer fails no byte, so only an empty job is passed over.
    if (!complete || job_.empty()) return;
    const PrintedPage paper = decode_print_job(job_);
    ondulor_js_print_job(next_number_++, job_.data(), static_cast<int>(job_.size()), paper.ink.data(), paper.width,
                         paper.height);
    job_.clear();
}

}  // namespace ondulor
