#!/usr/bin/env bash
# checkinstall.sh BUILD SCRATCH APPID: installs BUILD under SCRATCH/prefix and checks the result.
set -euo pipefail
build=$1 scratch=$2 appid=$3
rm -rf "$scratch"
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
desktop=$prefix/share/applications/$appid.desktop
metainfo=$prefix/share/metainfo/$appid.metainfo.xml
icon=$prefix/share/icons/hicolor/scalable/apps/$appid.svg
[[ -x $prefix/bin/vellumar ]] || fail "no program in $prefix/bin"
for f in "$desktop" "$metainfo" "$icon"; do [[ -s $f ]] || fail "missing $f"; done
grep -q '<svg' "$icon" || fail "the icon is no SVG"

desktop-file-validate "$desktop"
appstreamcli validate --no-net --strict "$metainfo"
appstreamcli validate-tree --no-net "$prefix"

# The entry, the icon and the metainfo name each other by the one id.
grep -qx "Icon=$appid" "$desktop" || fail "the entry's icon is not $appid"
grep -q "<launchable type=\"desktop-id\">$appid.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $appid.desktop"
grep -q "<id>$appid</id>" "$metainfo" || fail "the metainfo's id is not $appid"

# Started from the entry somewhere else, the program works in the home directory: it writes its
# settings there on the first run. A deck keeps the start free of messages.
home=$scratch/home
mkdir -p "$home"
printf '\x06\x00Adams\x00' >"$home/vellumar.db"
# The entry names the program where it was installed: no PATH needs to reach it.
grep -qx "TryExec=$prefix/bin/vellumar" "$desktop" || fail "the entry does not name $prefix/bin/vellumar"
exec=$(sed -n 's/^Exec=//p' "$desktop")
(cd / && HOME=$home PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen eval "exec $exec") &
app=$!
trap 'kill $app 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [[ -s $home/vellumar.ini ]] && break
  kill -0 $app 2>/dev/null || fail "the program ended at start"
  sleep 0.1
done
[[ -s $home/vellumar.ini ]] || fail "no settings written in the home directory"
[[ ! -e /vellumar.ini ]] || fail "settings written in the directory it was started from"
echo "installed and validated under $prefix"
