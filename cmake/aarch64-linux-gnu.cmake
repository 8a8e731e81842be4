# Cross build for arm64 with Debian's cross compiler and the arm64 libraries
# of the multiarch tree (tools/install-deps.sh arm64 installs both):
#
#   cmake -S . -B build-arm64 -G Ninja --toolchain cmake/aarch64-linux-gnu.cmake
#
# What the build runs of its own outputs (the data-file generators, the test
# discovery, the tests and the program they start) runs under qemu-user, with
# the arm64 C and C++ run-time libraries taken from the cross tree.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and headers of the arm64 packages are found under the usual
# prefix, in their multiarch directory; programs are the build machine's own.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

find_program(ONDULOR_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ONDULOR_QEMU_AARCH64} -L /usr/aarch64-linux-gnu)
