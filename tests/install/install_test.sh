#!/usr/bin/env bash
# Installs the build into a scratch prefix, moves the prefix, and plays the installed game headless
# from there with no source tree in reach: it must read its assets from its own share/worldbreaker.
# Then the desktop entry and the metainfo are validated (when the validators are installed) and the
# Debian package is built and its dependencies and files checked.
#   install_test.sh <build folder>
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/first" > /dev/null
mv "$work/first" "$work/prefix"  # the game must not depend on where it was installed
prefix="$work/prefix"
app=org.worldbreaker.Worldbreaker

[[ -x "$prefix/bin/worldbreaker" ]] || fail "no bin/worldbreaker"
[[ -f "$prefix/share/worldbreaker/config/cipher.json" ]] || fail "no assets in share/worldbreaker"
for size in 16 32 48 128 256 512; do
  [[ -s "$prefix/share/icons/hicolor/${size}x${size}/apps/worldbreaker.png" ]] || fail "no ${size}px icon"
done

# A copy of the binary's world: an empty folder as the working directory, a fresh data folder, and
# neither WB_ASSETS nor a source tree's path in the environment.
mkdir "$work/cwd"
(cd "$work/cwd" && env -i PATH=/usr/bin:/bin HOME="$work/home" SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null \
  "$prefix/bin/worldbreaker" --headless --scene planet --planet Earth --frames 20 \
  --data-dir "$work/data" --report "$work/report.json") > "$work/run.log" 2>&1 ||
  { cat "$work/run.log" >&2; fail "the installed game did not run headless"; }
python3 - "$work/report.json" "$prefix" <<'PY' || fail "the report does not show an installed game"
import json, os, sys
r = json.load(open(sys.argv[1]))
root = os.path.realpath(r["app.assetRoot"])
assert root == os.path.realpath(os.path.join(sys.argv[2], "share/worldbreaker")), root
assert r["planet.mass"] > 0, r["planet.mass"]
assert r["services.reviewRequested"] == 0
assert "services.reminderDue" in r
PY

if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$prefix/share/applications/$app.desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" > "$work/as.log" ||
    { cat "$work/as.log" >&2; fail "appstreamcli validate"; }
fi

if command -v cpack > /dev/null && command -v dpkg-deb > /dev/null; then
  (cd "$build" && cpack -G DEB -B "$work/deb" > "$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
  deb="$(ls "$work"/deb/*.deb)"
  depends="$(dpkg-deb -f "$deb" Depends)"
  for p in libsdl2-2.0-0 libgles2 libbullet3.24 libopenal1 libfreetype6 libharfbuzz0b libsqlite3-0 libssl3; do
    # "name" or "name (>= version)" in the comma-separated list
    grep -qE "(^|, )$p( \(|,|\$)" <<< "$depends" || fail "the package does not depend on $p ($depends)"
  done
  dpkg-deb -c "$deb" > "$work/files"
  for f in ./usr/bin/worldbreaker ./usr/share/applications/$app.desktop ./usr/share/metainfo/$app.metainfo.xml \
           ./usr/share/icons/hicolor/256x256/apps/worldbreaker.png ./usr/share/worldbreaker/config/cipher.json; do
    grep -q " $f\$" "$work/files" || fail "the package lacks $f"
  done
fi
echo "install test: passed"
