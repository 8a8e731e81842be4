#pragma once
// The print preview: what a print job puts on paper, decoded from the job's
// own bytes and written as a PNG, black ink on white paper, one pixel per dot.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/printer_sink.h"
#include "platform/print_decoder.h"

namespace ondulor {

// Writes the page as a grey-scale PNG (a job without graphics gives one white
// pixel); on failure returns a sentence that says why.
std::optional<std::string> write_printed_page_png(const PrintedPage& page, const std::filesystem::path& path);

// Reads such a PNG back into dots (dark pixels are ink); used by the tests.
std::optional<PrintedPage> read_printed_page_png(const std::filesystem::path& path);

// Decodes the job file and writes its picture; on failure returns why.
std::optional<std::string> decode_print_file(const std::filesystem::path& job_file,
                                             const std::filesystem::path& png_file);

// The preview that the spool files get beside them: job-NNNN.png.
class PngJobPreview : public JobPreview {
public:
    std::optional<std::string> write_preview(const std::filesystem::path& job_file,
                                             const std::filesystem::path& preview_file) override;
};

}  // namespace ondulor
