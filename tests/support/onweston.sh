#!/usr/bin/env bash
# onweston.sh COMMAND...: runs COMMAND as a Wayland client of a compositor of its own: weston
# with its headless back end and its desktop shell, on a socket in a scratch runtime directory,
# and Qt's Wayland platform. The compositor gives no keyboard focus: the headless back end has
# no seat. Exits 77 (skipped) when weston or Qt's Wayland platform is missing.
set -euo pipefail
command -v weston >/dev/null || exit 77
compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null || exit 77
scratch=$(mktemp -d)
chmod 700 "$scratch"
compositor=
cleanup() {
  [[ -n $compositor ]] && kill "$compositor" 2>/dev/null && wait "$compositor" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$scratch
weston --backend=headless-backend.so --socket=vellumar-test --width=1024 --height=768 \
  --use-pixman --idle-time=0 --no-config --log="$scratch/weston.log" ${VELLUMAR_WESTON_ARGS:-} &
compositor=$!
for _ in $(seq 200); do
  [[ -S $scratch/vellumar-test ]] && break
  kill -0 "$compositor" 2>/dev/null || break
  sleep 0.05
done
[[ -S $scratch/vellumar-test ]] || { echo "onweston: weston did not start" >&2; cat "$scratch/weston.log" >&2; exit 1; }
unset DISPLAY
# The leaks of the system's EGL driver are told apart only by their whole stacks (the driver
# is unloaded before they are reported): the sanitizer's leak check unwinds them in full here.
export LSAN_OPTIONS="${LSAN_OPTIONS:-}:fast_unwind_on_malloc=0"
# With no seat, Qt 6.4's Wayland text input reads a keyboard that is not there when a text field
# draws its cursor, and crashes: the compose input method, as on a desktop without one, instead.
WAYLAND_DISPLAY=vellumar-test QT_QPA_PLATFORM=wayland QT_IM_MODULE=compose "$@"
