#!/usr/bin/env bash
# A browser test as CTest runs it: builds the web folder into OUTPUT_DIR/web, installs
# playwright-core here when it is missing, then runs TEST (a script of this folder, default
# browser_test.js) against it in headless Chromium, leaving screenshots in
# OUTPUT_DIR/screenshots/TEST. Exits 77 (skipped) without em++, Node.js or Chromium.
# Usage: run_browser_test.sh OUTPUT_DIR [TEST]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:?usage: run_browser_test.sh OUTPUT_DIR [TEST]}
test=${2:-browser_test.js}

skip() {
  echo "web_e2e: skipped: $1 not found (scripts/install-deps installs it)" >&2
  exit 77
}
command -v em++ >/dev/null 2>&1 || skip em++
command -v node >/dev/null 2>&1 || skip node
command -v npm >/dev/null 2>&1 || skip npm
chromium=${CHROMIUM:-$(command -v chromium || true)}
[ -n "$chromium" ] && [ -x "$chromium" ] || skip chromium

"$root/scripts/build-web" "$out/web"
if [ ! -d "$here/node_modules/playwright-core" ]; then
  (cd "$here" && npm ci --no-audit --no-fund)
fi
CHROMIUM=$chromium node "$here/$test" "$out/web" "$out/screenshots/${test%.js}"
