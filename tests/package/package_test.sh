#!/usr/bin/env bash
# The Debian package as a user gets it: built with CPack from the build folder, clean under
# lintian, desktop-file-validate and appstreamcli, and both programs run from the unpacked files.
# Usage: package_test.sh BUILD_DIR VERSION. Exit 77 (skipped) when a needed tool is missing.
set -uo pipefail

BUILD=${1:?usage: package_test.sh BUILD_DIR VERSION}
VERSION=${2:?usage: package_test.sh BUILD_DIR VERSION}
for tool in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

cpack --config "$BUILD/CPackConfig.cmake" -B "$OUT" >"$OUT/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$OUT/cpack.log")"
deb=$OUT/zemrak_${VERSION}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$OUT")"

lintian --fail-on error,warning "$deb" >"$OUT/lintian.log" 2>&1 ||
    fail "lintian: $(grep -v 'root privileges' "$OUT/lintian.log")"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libpng16 libc6; do
    [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

root=$OUT/root
dpkg-deb -x "$deb" "$root"
for file in usr/games/zemrak usr/games/zemrak-replay usr/share/man/man6/zemrak.6.gz \
    usr/share/man/man1/zemrak-replay.1.gz usr/share/icons/hicolor/scalable/apps/zemrak.svg \
    usr/share/doc/zemrak/copyright usr/share/doc/zemrak/README.md; do
    [ -s "$root/$file" ] || fail "the package has no $file"
done
desktop-file-validate "$root/usr/share/applications/zemrak.desktop" ||
    fail "desktop-file-validate complains"
appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.metainfo.xml \
    >"$OUT/appstream.log" 2>&1 || fail "appstreamcli: $(cat "$OUT/appstream.log")"

version=$("$root/usr/games/zemrak" --version) || fail "zemrak --version failed"
[ "$version" = "zemrak $VERSION" ] || fail "zemrak --version says '$version'"
"$root/usr/games/zemrak-replay" --help | grep -q '^Usage: zemrak-replay' ||
    fail "zemrak-replay --help"
version=$("$root/usr/games/zemrak-replay" --version) || fail "zemrak-replay --version failed"
[ "$version" = "zemrak-replay $VERSION" ] || fail "zemrak-replay --version says '$version'"
# Enter leaves the title at frame 3, Esc at frame 10 ends the game: frames 0 to 10 and the exit.
printf '3 enter\n10 esc\n' >"$OUT/short.keys"
"$root/usr/games/zemrak-replay" --trace "$OUT/trace" "$OUT/short.keys" ||
    fail "the short replay's exit status is $?"
lines=$(wc -l <"$OUT/trace")
[ "$lines" -eq 12 ] || fail "the short replay's trace has $lines lines, not 12"
tail -1 "$OUT/trace" | grep -q '^{"exit":true' || fail "the trace does not end with the exit"

echo "PASS: $(basename "$deb") is clean and both programs run from it"
