#!/usr/bin/env bash
# withatspi.sh COMMAND...: runs COMMAND with an accessibility bus of its own, as a screen reader
# finds it: a private D-Bus session, and at-spi2-core's bus launcher on it, which starts the
# accessibility bus and its registry. Qt's bridge to it is switched on. Everything started here
# is stopped after. Exits 77 (skipped) when D-Bus, at-spi2-core or Python's pyatspi is missing.
set -euo pipefail
launcher=/usr/libexec/at-spi-bus-launcher
command -v dbus-daemon >/dev/null && [[ -x $launcher ]] &&
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || exit 77
scratch=$(mktemp -d)
chmod 700 "$scratch"
bus= spi=
cleanup() {
  [[ -n $spi ]] && kill "$spi" 2>/dev/null && wait "$spi" 2>/dev/null
  [[ -n $bus ]] && kill "$bus" 2>/dev/null && wait "$bus" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
# The accessibility bus's socket goes in the runtime directory: the scratch one, not one that
# other sessions share.
export XDG_RUNTIME_DIR=$scratch
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$scratch/address" 2>/dev/null &
bus=$!
for _ in $(seq 100); do [[ -s $scratch/address ]] && break; sleep 0.05; done
[[ -s $scratch/address ]] || { echo "withatspi: dbus-daemon did not start" >&2; exit 1; }
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$scratch/address")
"$launcher" --launch-immediately >/dev/null 2>&1 &
spi=$!
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null 2>&1 && break
  sleep 0.05
done
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
