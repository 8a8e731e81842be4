/*
 * Settles which vector kernels run and hands them out. The first query builds the list of usable
 * paths, reads ONDULOR_SIMD and keeps the chosen path with its kernels in a function-local static;
 * later queries read that pair. use_simd_path() replaces it, and only with a path from the list.
 * Null kernels stand for the scalar path and send the callers to their plain loops.
 */
#include "numerics/simd_path.h"

#include <array>
#include <cstddef>
#include <cstdlib>

#include "numerics/vector_kernels.h"

namespace ondulor {

namespace {

// Narrowest to widest within a processor family: find_available() keeps this order and
// first_choice() takes the last entry as the widest, so a new path must go in at its rank.
constexpr std::array<SimdPath, 5> every_path = {SimdPath::scalar, SimdPath::sse2, SimdPath::avx2, SimdPath::avx512,
                                                SimdPath::neon};

const VectorKernels* kernels_of(SimdPath path) {
    switch (path) {
        case SimdPath::sse2: return sse2_kernels();
        case SimdPath::avx2: return avx2_kernels();
        case SimdPath::avx512: return avx512_kernels();
        case SimdPath::neon: return neon_kernels();
        case SimdPath::scalar: break;
    }
    return nullptr;
}

// The operating system's support counts too: the compiler's check reads the
// processor's flags and whether the kernel saves the wide registers.
bool processor_has(SimdPath path) {
#if defined(__x86_64__)
    __builtin_cpu_init();
    switch (path) {
        case SimdPath::sse2: return true;
        case SimdPath::avx2: return __builtin_cpu_supports("avx2");
        case SimdPath::avx512: return __builtin_cpu_supports("avx512f");
        default: return false;
    }
#elif defined(__aarch64__)
    return path == SimdPath::neon;
#else
    (void)path;
    return false;
#endif
}

struct PathList {
    std::array<SimdPath, every_path.size()> paths{};
    std::size_t count = 0;
};

PathList find_available() {
    PathList list;
    // Scalar is let in before the kernel test, since its kernels are null; the list is therefore
    // never empty and back() in first_choice() has an element.
    for (const SimdPath path : every_path)
        if (path == SimdPath::scalar || (kernels_of(path) && processor_has(path))) list.paths[list.count++] = path;
    return list;
}

const PathList& available() {
    // Built once and kept for the rest of the program, so the spans from available_simd_paths()
    // stay valid.
    static const PathList list = find_available();
    return list;
}

bool is_available(SimdPath path) {
    for (const SimdPath p : available_simd_paths())
        if (p == path) return true;
    return false;
}

SimdPath first_choice() {
    const SimdPath widest = available_simd_paths().back();
    const char* wanted = std::getenv("ONDULOR_SIMD");
    if (!wanted) return widest;
    // An unknown or empty name matches nothing and ends at the widest. With scalar, sse2 and avx2
    // available, avx512 gives avx2.
    for (const SimdPath path : every_path)
        if (simd_path_name(path) == wanted) return is_available(path) ? path : widest;
    return widest;
}

struct Choice {
    SimdPath path;
    const VectorKernels* kernels;
};

Choice& choice() {
    static Choice chosen = [] {
        const SimdPath path = first_choice();
        return Choice{path, kernels_of(path)};
    }();
    return chosen;
}

}  // namespace

std::string_view simd_path_name(SimdPath path) {
    switch (path) {
        case SimdPath::scalar: return "scalar";
        case SimdPath::sse2: return "sse2";
        case SimdPath::avx2: return "avx2";
        case SimdPath::avx512: return "avx512";
        case SimdPath::neon: return "neon";
    }
    return "scalar";
}

std::span<const SimdPath> available_simd_paths() {
    const PathList& list = available();
    return {list.paths.data(), list.count};
}

SimdPath simd_path() { return choice().path; }

bool use_simd_path(SimdPath path) {
    if (!is_available(path)) return false;
    // Path and kernels change together, so that simd_path() names the kernels that
    // active_vector_kernels() returns.
    choice() = Choice{path, kernels_of(path)};
    return true;
}

const VectorKernels* active_vector_kernels() { return choice().kernels; }

}  // namespace ondulor
