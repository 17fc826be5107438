#!/usr/bin/env bash
# The Debian packages as a user gets them: built with CPack from the build folder, clean under
# lintian, desktop-file-validate and appstreamcli, and both programs run from the unpacked files;
# where the libretro core is built, its package too, with the core and its info file where
# Debian's RetroArch looks for them; where the Python module is built, its package, importable.
# Usage: package_test.sh BUILD_DIR VERSION. Exit 77 (skipped) when a needed tool is missing.
set -uo pipefail

BUILD=${1:?usage: package_test.sh BUILD_DIR VERSION}
VERSION=${2:?usage: package_test.sh BUILD_DIR VERSION}
for tool in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli \
    update-mime-database file; do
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
    usr/share/doc/zemrak/copyright usr/share/doc/zemrak/README.md \
    usr/share/mime/packages/zemrak.xml; do
    [ -s "$root/$file" ] || fail "the package has no $file"
done
for size in 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/zemrak.png
    [[ $(file -b "$icon") == "PNG image data, $size x $size,"* ]] ||
        fail "the package has no PNG icon of $size x $size pixels"
done
for entry in zemrak zemrak-watch; do
    desktop-file-validate "$root/usr/share/applications/$entry.desktop" ||
        fail "desktop-file-validate complains about $entry.desktop"
done
# A recording opens in the watch: the file type's glob, and the entry that takes the type.
XDG_DATA_DIRS="$root/usr/share" update-mime-database "$root/usr/share/mime" >/dev/null ||
    fail "update-mime-database refuses the file type"
grep -qx 'application/x-zemrak-recording:\*\.keys' "$root/usr/share/mime/globs" ||
    fail "*.keys is not a recording: $(cat "$root/usr/share/mime/globs")"
watch=$root/usr/share/applications/zemrak-watch.desktop
grep -qx 'MimeType=application/x-zemrak-recording;' "$watch" || fail "the watch takes no recordings"
grep -qx 'Exec=zemrak --watch %f' "$watch" || fail "the watch entry does not watch its file"
grep -qx 'NoDisplay=true' "$watch" || fail "the watch entry shows in the menus"
grep -q '^Exec=zemrak$' "$root/usr/share/applications/zemrak.desktop" ||
    fail "the game's own entry does not start the game"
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

# The core's package: where /etc/retroarch.cfg of Debian's RetroArch looks for cores and their
# info, with only the libretro functions exported and save states the frontend may rely on.
if [ -f "$BUILD/zemrak_libretro.so" ]; then
    core_deb=$OUT/libretro-zemrak_${VERSION}_$(dpkg --print-architecture).deb
    [ -f "$core_deb" ] || fail "no $(basename "$core_deb"): $(ls "$OUT")"
    lintian --fail-on error,warning "$core_deb" >"$OUT/lintian-core.log" 2>&1 ||
        fail "lintian: $(grep -v 'root privileges' "$OUT/lintian-core.log")"
    [ "$(dpkg-deb -f "$core_deb" Section)" = games ] || fail "the core's package is not in games"
    core_root=$OUT/core-root
    dpkg-deb -x "$core_deb" "$core_root"
    multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
    core=$core_root/usr/lib/$multiarch/libretro/zemrak_libretro.so
    info=$core_root/usr/share/libretro/info/zemrak_libretro.info
    for file in "$core" "$info" "$core_root/usr/share/doc/libretro-zemrak/copyright" \
        "$core_root/usr/share/doc/libretro-zemrak/changelog.gz"; do
        [ -s "$file" ] || fail "the core's package has no ${file#"$core_root"}"
    done
    if [ -f /etc/retroarch.cfg ]; then
        for setting in "libretro_directory = \"/usr/lib/$multiarch/libretro/\"" \
            'libretro_info_path = "/usr/share/libretro/info/"'; do
            grep -q -x -F "$setting" /etc/retroarch.cfg ||
                fail "RetroArch's configuration has no $setting"
        done
    fi
    exported=$(nm -D --defined-only "$core" | awk '{print $3}' | grep -v '^retro_')
    [ -z "$exported" ] || fail "the core exports more than retro_*: $exported"
    nm -D --defined-only "$core" | grep -q ' retro_serialize$' || fail "the core has no retro_serialize"
    grep -q -x -F 'savestate_features = "deterministic"' "$info" ||
        fail "the core info does not say its save states are deterministic"
    grep -q -x -F "display_version = \"$VERSION\"" "$info" ||
        fail "the core info does not give version $VERSION"
fi

# The Python module's package: where Debian's python3 finds modules, importable from there, and
# stepping the game.
if compgen -G "$BUILD/python/zemrak/_zemrak*.so" >/dev/null; then
    python_deb=$OUT/python3-zemrak_${VERSION}_$(dpkg --print-architecture).deb
    [ -f "$python_deb" ] || fail "no $(basename "$python_deb"): $(ls "$OUT")"
    lintian --fail-on error,warning "$python_deb" >"$OUT/lintian-python.log" 2>&1 ||
        fail "lintian: $(grep -v 'root privileges' "$OUT/lintian-python.log")"
    python_root=$OUT/python-root
    dpkg-deb -x "$python_deb" "$python_root"
    frame=$(PYTHONPATH=$python_root/usr/lib/python3/dist-packages \
        LD_PRELOAD=${ZEMRAK_MODULE_PRELOAD:-} ASAN_OPTIONS=detect_leaks=0 /usr/bin/python3 -c \
        'import zemrak; e = zemrak.Env(); e.reset(seed=1); print(e.step(4)[4]["frame"])') ||
        fail "the packaged module does not import and step"
    [ "$frame" = 2 ] || fail "the packaged module's first step is frame $frame, not 2"
fi

echo "PASS: the packages are clean, and both programs run from the game's"
