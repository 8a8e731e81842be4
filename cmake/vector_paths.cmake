# The numerics' vector paths: each file is compiled for its own instruction
# set, and the program picks at run time the widest the processor has
# (core/numerics/simd_path.h). Every path must give the scalar path's bits,
# so no file of the numerics may fuse a product into a sum: AVX-512F and
# NEON have fused multiply-adds that the compiler would otherwise use.
target_compile_options(ondulor_numerics PRIVATE -ffp-contract=off)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND NOT EMSCRIPTEN)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/core/numerics/vector_kernels_avx2.cpp
    PROPERTIES COMPILE_OPTIONS "-mavx2")
  set_source_files_properties(${CMAKE_SOURCE_DIR}/core/numerics/vector_kernels_avx512.cpp
    PROPERTIES COMPILE_OPTIONS "-mavx512f")
endif()
