// Arbitrary bytes as a print job (--decode-print reads any file). The
// decoder must never crash, never read or write outside its buffers, and
// give a page within its size limit whose dots fill it exactly.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "platform/print_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ondulor::PrintedPage page = ondulor::decode_print_job(std::span(data, size));
    const bool sound = page.width >= 0 && page.height >= 0 && page.width <= ondulor::printed_page_limit &&
                       page.height <= ondulor::printed_page_limit &&
                       page.ink.size() == static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height) &&
                       page.kind >= -1 && page.kind <= 1;
    if (!sound) {
        std::fprintf(stderr, "page %d x %d, %zu dots, kind %d\n", page.width, page.height, page.ink.size(), page.kind);
        std::abort();
    }
    return 0;
}
