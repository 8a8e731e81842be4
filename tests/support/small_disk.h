#pragma once
// A small file system of its own for a test: a tmpfs of a few kilobytes, so
// that writes fail as on a full disk ("No space left on device"). It is
// mounted in a mount namespace of the test's process, so that it goes away
// with the process whatever happens, and programs the test starts see it
// too. Where mounting is not allowed the test is skipped with the reason.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace ondulor::testing {

// Mounts a tmpfs of `bytes` on `where` (made when missing); an empty string
// when it is there, else why it could not be.
inline std::string mount_small_disk(const std::filesystem::path& where, std::size_t bytes) {
    std::filesystem::create_directories(where);
    static bool own_namespace = false;
    if (!own_namespace) {
        if (::unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + std::strerror(errno);
        // Mounts made here stay here.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("cannot make the mounts private: ") + std::strerror(errno);
        own_namespace = true;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (::mount("ondulor-test", where.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return {};
}

// The mount for the test's scope: unmounted at its end, so that the scratch
// folder under it can be removed.
struct SmallDisk {
    std::filesystem::path where;
    std::string why_not;  // empty when it is mounted
    SmallDisk(std::filesystem::path at, std::size_t bytes) : where(std::move(at)), why_not(mount_small_disk(where, bytes)) {}
    ~SmallDisk() {
        if (why_not.empty()) ::umount2(where.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
};

}  // namespace ondulor::testing

// A small disk on `where` for the rest of the scope; skips the test when it cannot be had.
#define ONDULOR_SMALL_DISK(where, bytes)                                   \
    const ::ondulor::testing::SmallDisk small_disk((where), (bytes));      \
    if (!small_disk.why_not.empty()) GTEST_SKIP() << "a full disk cannot be made here: " << small_disk.why_not
