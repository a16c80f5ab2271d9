# Shared by scripts/run, scripts/test and scripts/package: installs missing Debian packages
# and configures a build folder. Sourced, not run.

KELPO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

KELPO_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation fonts-vlgothic fontconfig
  xvfb xauth
  binutils-mipsel-linux-gnu gcc-mipsel-linux-gnu libc6-dev-mipsel-cross csmith libcsmith-dev
  genisoimage bchunk qemu-user
  libelf-dev
  desktop-file-utils appstream man-db groff-base shared-mime-info
)

# Installs whichever of the named packages are missing; quick when none is.
kelpo_install() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# kelpo_configure BUILD_DIR CMAKE_ARGS...
kelpo_configure() {
  local dir=$1; shift
  cmake -S "$KELPO_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}

# The test build: clang, for one build that serves the tests, the benchmarks and the fuzz
# targets alike (libFuzzer needs clang), linked by lld.
KELPO_TEST_PACKAGES=(clang-14 libfuzzer-14-dev lld-14)

# kelpo_configure_test CMAKE_ARGS...: configures build/test.
kelpo_configure_test() {
  # Line tables are enough for the sanitizers' and the tests' stack traces, and much
  # quicker to make and link than full debugging information.
  kelpo_configure "$KELPO_ROOT/build/test" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld \
    -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld -DKELPO_SANITIZE=ON -DKELPO_TESTS=ON \
    -DKELPO_BENCH=ON -DKELPO_FUZZ=ON -DKELPO_PCH=ON "$@"
}
