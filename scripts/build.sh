#!/usr/bin/env bash
# Configures and builds one configuration: scripts/build.sh release|asan|fuzz
# (fuzz: clang with libFuzzer, the whole build instrumented, the fuzz targets and the game only)
set -euo pipefail
cd "$(dirname "$0")/.."
config="${1:-release}"
case "$config" in
  release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan) flags=(-DCMAKE_BUILD_TYPE=Debug -DBF_SANITIZE=ON -DBF_BENCH=OFF) ;;
  # Warnings are the other configurations' job (GCC's); clang's own ones do not stop the fuzzers.
  fuzz) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBF_FUZZ=ON -DBF_BENCH=OFF -DBF_WERROR=OFF
               -DCMAKE_CXX_COMPILER="$(command -v clang++-14 || command -v clang++)") ;;
  *) echo "unknown configuration: $config" >&2; exit 2 ;;
esac
cmake -S . -B "build/$config" -G Ninja -DBF_WERROR=ON "${flags[@]}" >/dev/null
cmake --build "build/$config" --parallel "$(nproc)"
