#pragma once
// What the printer command's sink needs: a byte to a descriptor, and how
// often a wait looks again.
#include <chrono>
#include <cstdint>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "platform/kept_file.h"

namespace ondulor::printer_io {
// How often a wait looks again (and keeps the window alive).
inline constexpr int wait_slice_ms = 50;

using Clock = std::chrono::steady_clock;

// One byte to a file descriptor; false when it was not written, errno says why.
inline bool write_byte(int fd, std::uint8_t byte) {
    for (;;) {
        const ssize_t n = ::write(fd, &byte, 1);
        if (n == 1) return true;
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        return false;
    }
}

}  // namespace ondulor::printer_io
