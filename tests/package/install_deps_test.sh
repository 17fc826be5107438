#!/usr/bin/env bash
# scripts/install-deps against a fake dpkg-query, apt-cache, apt-get, id and sudo: what it asks
# apt-get to install for a profile, how it gets root, and what it says when it cannot. Nothing
# is really installed. Usage: install_deps_test.sh PATH_TO_INSTALL_DEPS
set -uo pipefail

SCRIPT=${1:?usage: install_deps_test.sh PATH_TO_INSTALL_DEPS}
WORK=$(mktemp -d)
TIMEOUT=$(command -v timeout)
trap 'rm -rf "$WORK"' EXIT
failures=0

# A folder of commands for one case: the real tools the script uses, and fakes that log to
# $WORK/apt.log. Options: nodpkg, nosudo.
make_bin() {
    local bin=$WORK/bin option
    rm -rf "$bin" && mkdir -p "$bin"
    for tool in env grep sed cat sleep true; do
        ln -s "$(type -P "$tool")" "$bin/$tool"
    done
    # Installed: every package when FAKE_INSTALLED is "all", else none.
    cat >"$bin/dpkg-query" <<'FAKE'
#!/bin/bash
[ "$FAKE_INSTALLED" = all ] && echo 'install ok installed' && exit 0
exit 1
FAKE
    # The sources have every package but those in FAKE_UNAVAILABLE.
    cat >"$bin/apt-cache" <<'FAKE'
#!/bin/bash
package=$2
echo "$package:"
echo "  Installed: (none)"
if [[ " $FAKE_UNAVAILABLE " == *" $package "* ]]; then echo "  Candidate: (none)"; else echo "  Candidate: 1.0-1"; fi
FAKE
    cat >"$bin/apt-get" <<FAKE
#!/bin/bash
echo "apt-get as=\${FAKE_AS:-user} frontend=\${DEBIAN_FRONTEND:-unset} \$*" >>"$WORK/apt.log"
FAKE
    cat >"$bin/id" <<'FAKE'
#!/bin/bash
echo "$FAKE_UID"
FAKE
    # sudo resets the environment, as the real one does; with FAKE_SUDO=password it runs
    # nothing without one, and asking for one would hang.
    cat >"$bin/sudo" <<FAKE
#!/bin/bash
if [ "\$1" = -n ]; then
    shift
    [ "\$FAKE_SUDO" = password ] && { echo "sudo: a password is required" >&2; exit 1; }
    exec env -i PATH="\$PATH" FAKE_AS=root "\$@"
fi
sleep 60
FAKE
    for option in "$@"; do
        case $option in
            nodpkg) rm "$bin/dpkg-query" ;;
            nosudo) rm "$bin/sudo" ;;
        esac
    done
    chmod +x "$bin"/*
}

# run NAME STATUS "ENVIRONMENT" "BIN OPTIONS" PROFILES...: runs the script, checks its status,
# and leaves its messages in $WORK/err.log and apt-get's calls in $WORK/apt.log.
run() {
    local name=$1 status=$2 environment=$3 options=$4
    shift 4
    make_bin $options
    : >"$WORK/apt.log"
    # No terminal: standard input is empty.
    env -i PATH="$WORK/bin" FAKE_UID=0 FAKE_INSTALLED=none FAKE_UNAVAILABLE= FAKE_SUDO=none \
        $environment "$TIMEOUT" 10 /bin/bash "$SCRIPT" "$@" </dev/null >/dev/null 2>"$WORK/err.log"
    local rc=$?
    case_name=$name
    expect "exit status $status" "$([ "$rc" -eq "$status" ] && echo yes || echo "no: $rc")"
}

expect() {
    if [ "$2" = yes ]; then
        return
    fi
    echo "FAIL: $case_name: $1 ($2)"
    sed 's/^/  stderr: /' "$WORK/err.log"
    sed 's/^/  apt: /' "$WORK/apt.log"
    failures=$((failures + 1))
}
logged() { grep -q -- "$1" "$WORK/$2" && echo yes || echo "no '$1' in $2"; }
not_logged() { grep -q -- "$1" "$WORK/$2" && echo "'$1' in $2" || echo yes; }
install_line() { grep ' install ' "$WORK/apt.log"; }

# Playing needs the compiler, CMake, Ninja, SDL2, libpng and the libretro header, and nothing of
# the test tools.
run "build as root" 0 "" "" build
expect "updates first" "$(head -1 "$WORK/apt.log" | grep -q ' update' && echo yes || echo no)"
expect "installs without questions" "$(logged 'as=user frontend=noninteractive .*install' apt.log)"
expect "installs what building needs" "$(
    line=$(install_line)
    for package in build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev \
        retroarch-dev; do
        [[ " $line " == *" $package "* ]] || { echo "no $package"; exit; }
    done
    echo yes)"
expect "installs no test or browser tool" "$(
    line=$(install_line)
    for package in libgtest-dev xvfb chromium emscripten clang lintian retroarch; do
        [[ " $line " != *" $package "* ]] || { echo "$package"; exit; }
    done
    echo yes)"

run "everything there" 0 "FAKE_INSTALLED=all" "" build test
expect "asks apt-get nothing" "$([ -s "$WORK/apt.log" ] && echo "it did" || echo yes)"

run "a package the sources lack" 1 "FAKE_UNAVAILABLE=libfuzzer-14-dev" "" build fuzz
expect "installs the rest" "$(install_line | grep -q ' clang .*libpng-dev\| libpng-dev .*clang' && echo yes || echo no)"
expect "does not ask for the missing one" "$(install_line | grep -q libfuzzer && echo asked || echo yes)"
expect "names it and what needs it" \
    "$(logged '^install-deps: libfuzzer-14-dev is not in .*; make fuzz needs it$' err.log)"
expect "names no other" "$(not_logged 'cmake is not' err.log)"

run "through sudo" 0 "FAKE_UID=1000" "" build
expect "apt-get runs as root with its setting" \
    "$(logged 'as=root frontend=noninteractive .*install' apt.log)"

run "sudo wants a password" 1 "FAKE_UID=1000 FAKE_SUDO=password" "" build
expect "says so" "$(logged 'sudo needs a password and there is no terminal' err.log)"
expect "runs no apt-get" "$([ -s "$WORK/apt.log" ] && echo "it did" || echo yes)"

run "no sudo" 1 "FAKE_UID=1000" nosudo build
expect "says so" "$(logged 'not root and there is no sudo' err.log)"

run "no dpkg" 1 "" nodpkg build
expect "says so and lists the packages" "$(logged 'has no dpkg.*' err.log)"
expect "lists the packages" "$(logged 'by hand: .*libsdl2-dev' err.log)"

run "unknown profile" 2 "" "" build plya
expect "names it" "$(logged "unknown profile 'plya'" err.log)"

if [ "$failures" -eq 0 ]; then
    echo "PASS: install-deps profiles, root, sudo and missing packages"
fi
[ "$failures" -eq 0 ]
