# Cross build for 64-bit ARM with Debian's cross compiler
# (crossbuild-essential-arm64) against a root of Debian arm64 packages, the
# libraries in their multiarch folders (scripts/cross-test-arm64 makes it).
# The root is a folder of its own rather than :arm64 packages beside the
# native ones: some of the arm64 libraries we need cannot be installed beside
# their amd64 twins. Tests, and their discovery at build time, run through
# qemu-user with the same root.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64.cmake -DOCULARIS_ARM64_SYSROOT=/path/to/root ...
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The compiler checks configure projects of their own: they get the root too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OCULARIS_ARM64_SYSROOT)
if(NOT OCULARIS_ARM64_SYSROOT OR NOT EXISTS "${OCULARIS_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu")
  message(FATAL_ERROR "OCULARIS_ARM64_SYSROOT must name a root of arm64 packages (scripts/cross-test-arm64 makes one)")
endif()
set(CMAKE_SYSROOT "${OCULARIS_ARM64_SYSROOT}")

# Libraries, headers and CMake packages from the root only; programs (sh,
# ccache, cmake) are the build machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the root's .pc files and prefixes their folders with it.
# pkg_check_modules runs at configure time, when this environment is in force.
set(ENV{PKG_CONFIG_LIBDIR} "${CMAKE_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${CMAKE_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${CMAKE_SYSROOT}")

find_program(OCULARIS_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${OCULARIS_QEMU_AARCH64};-L;${CMAKE_SYSROOT}")
