#!/usr/bin/env bash
# Installs what is missing, builds Vellumar and starts it in the current directory, where its
# deck (vellumar.db) and settings (vellumar.ini) live.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$repo/scripts/install-deps"
cmake -S "$repo" -B "$repo/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMAR_TESTS=OFF >/dev/null
cmake --build "$repo/build" --target vellumar vellumar-bench
exec "$repo/build/vellumar" "$@"
