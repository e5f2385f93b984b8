# Shared settings of the build scripts (sourced).
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"

# The probe site of the tests and the demo is a listener on loopback: the end-to-end tests
# start one on this port, the demo's stand-in service listens on it. Two checkouts built side by
# side on one machine each take a port of their own (ZVN_PROBE_PORT).
PROBE_PORT="${ZVN_PROBE_PORT:-47981}"

# Development values of the build settings. A real client is built with the maker's own.
DEV_SETTINGS=(
  -DZVN_ARCHIVE_PASSWORD=dev12
  -DZVN_DATABASE_KEY=kw01
  -DZVN_DEFAULT_SERVICE_HOST=127.0.0.1
  -DZVN_SERVICE_NAMESPACE=http://webservice.zorvan.com/
  -DZVN_PROBE_URL="http://127.0.0.1:$PROBE_PORT/"
)

# The development patch signing key (sample/patch-signing): the demo's client is built with its
# public key and the demo signs its patches with it. Never for a real client.
DEV_PATCH_KEY="$ROOT/sample/patch-signing/dev-signing.key"

# The build folders, one per purpose, all under build/.
BUILD_DIR="$ROOT/build/main"        # programs, tools and tests
DEMO_BUILD_DIR="$ROOT/build/demo"   # the demo's programs and tools, with the development patch key
ASAN_BUILD_DIR="$ROOT/build/asan"   # the core tests under the sanitizers
BENCH_BUILD_DIR="$ROOT/build/bench" # the benchmarks (Release)
FUZZ_BUILD_DIR="$ROOT/build/fuzz"   # the fuzz targets (clang, libFuzzer, sanitizers)

# configure_main: configure the full build (programs, tools and tests).
configure_main() {
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${DEV_SETTINGS[@]}" \
    -DZVN_BUILD_TESTS=ON -DZVN_BUILD_TOOLS=ON -DZVN_BUILD_GUI=ON
}

# configure_demo: the programs and tools of the demo, with the development patch public key.
configure_demo() {
  cmake -S "$ROOT" -B "$DEMO_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${DEV_SETTINGS[@]}" \
    -DZVN_PATCH_PUBLIC_KEY="$(head -n 1 "$DEV_PATCH_KEY.pub")" \
    -DZVN_BUILD_TESTS=OFF -DZVN_BUILD_TOOLS=ON -DZVN_BUILD_GUI=ON
}

# configure_asan: the core tests alone, with AddressSanitizer and UndefinedBehaviorSanitizer.
configure_asan() {
  cmake -S "$ROOT" -B "$ASAN_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${DEV_SETTINGS[@]}" \
    -DZVN_SANITIZE=ON -DZVN_BUILD_GUI=OFF -DZVN_BUILD_TOOLS=OFF -DZVN_BUILD_TESTS=ON
}

# configure_bench: the benchmarks and the tools they drive, optimised (with the windows: the
# portal's start is measured too).
configure_bench() {
  cmake -S "$ROOT" -B "$BENCH_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "${DEV_SETTINGS[@]}" \
    -DZVN_BUILD_BENCH=ON -DZVN_BUILD_GUI=ON -DZVN_BUILD_TESTS=OFF -DZVN_BUILD_TOOLS=ON
}

# configure_fuzz: the libFuzzer targets of fuzz/, built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer.
configure_fuzz() {
  cmake -S "$ROOT" -B "$FUZZ_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${DEV_SETTINGS[@]}" \
    -DCMAKE_CXX_COMPILER=clang++-14 -DZVN_SANITIZE=ON -DZVN_BUILD_FUZZ=ON \
    -DZVN_BUILD_GUI=OFF -DZVN_BUILD_TOOLS=OFF -DZVN_BUILD_TESTS=OFF
}
