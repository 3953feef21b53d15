# Cross build for ARM64 Linux with Debian's aarch64-linux-gnu toolchain and the multiarch :arm64
# library packages (scripts/setup --arch arm64 installs both). Programs built here run under
# qemu-aarch64 with the toolchain's library root; CMake uses the same emulator for test discovery.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KV_CROSS_TRIPLE aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${KV_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${KV_CROSS_TRIPLE}-g++)
set(PKG_CONFIG_EXECUTABLE ${KV_CROSS_TRIPLE}-pkg-config CACHE FILEPATH "pkg-config for ARM64")

# The multiarch root: the ARM64 loader, C library, libstdc++ and UBSan runtime of the :arm64
# packages, beside the libraries in /usr/lib/aarch64-linux-gnu. (The cross toolchain's own copies
# in /usr/aarch64-linux-gnu are an older C library: threads hang there under qemu-user.)
set(KV_ARM64_ROOT /)
find_program(KV_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KV_QEMU_AARCH64} -L ${KV_ARM64_ROOT})

# GCC contracts a * b + c into one fused instruction on ARM64 (x86-64 without FMA cannot): the
# rounding differs, so floating-point results, and the frames drawn from them, would too.
set(CMAKE_C_FLAGS_INIT "-ffp-contract=off")
set(CMAKE_CXX_FLAGS_INIT "-ffp-contract=off")

# Libraries of the build machine are never taken: x86-64 archives in the multiarch tree and the
# x86-64 JDK's libjvm (the JNI headers are the same for both; a JVM is not run under emulation).
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu
                      /usr/lib/jvm/java-17-openjdk-amd64/lib/server)

# Debian's tolua++ package is not multiarch (its runtime archive sits in /usr/lib, the x86-64 one
# there), so setup unpacks the ARM64 archive into /usr/local/lib/aarch64-linux-gnu.
set(KV_ARM64_TOLUA /usr/local/lib/${KV_CROSS_TRIPLE}/libtolua++5.1.a)
if(NOT EXISTS ${KV_ARM64_TOLUA})
  message(FATAL_ERROR "no ARM64 tolua++ runtime at ${KV_ARM64_TOLUA}: run scripts/setup --arch arm64")
endif()
set(TOLUA_RUNTIME ${KV_ARM64_TOLUA} CACHE FILEPATH "tolua++ runtime (ARM64)" FORCE)
