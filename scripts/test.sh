#!/usr/bin/env bash
# Installs what is missing, builds everything with clang, and runs the whole suite: every test
# plain, every test again under AddressSanitizer and UndefinedBehaviorSanitizer (san.*), and
# each fuzz target for a short while (fuzz.*).
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$repo/scripts/install-deps" test
build="$repo/build-test"
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DVELLUMAR_SANITIZE=ON -DVELLUMAR_FUZZ=ON >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure --parallel 2 --timeout 600
