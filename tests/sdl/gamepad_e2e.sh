#!/usr/bin/env bash
# Runs the game controller test (gamepad_test.cpp) on a virtual X server, since the host it
# drives has a window. Usage: gamepad_e2e.sh PATH_TO_TEST. Exit 77 (skipped) without Xvfb.
set -uo pipefail

TEST=${1:?usage: gamepad_e2e.sh PATH_TO_TEST}
. "$(dirname "$0")/xvfb.sh"
need_tools Xvfb
xvfb_start
SDL_AUDIODRIVER=dummy "$TEST"
