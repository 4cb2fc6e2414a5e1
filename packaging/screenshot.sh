#!/usr/bin/env bash
# Makes packaging/screenshots/main.png, the screenshot named in the AppStream metadata, with
# the program's own automation under Xvfb: a new program folder with a few goods, the main
# window and a sale being entered.
#   packaging/screenshot.sh [BUILD_DIR]      (jxc and jxcsql built there)
set -euo pipefail
cd "$(dirname "$0")"
build=$(realpath "${1:-../build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r ../resources/data ../resources/code ../resources/report "$work/"
cp "$build/bin/Resuorce.dll" "$build/bin/ResIntf.dll" "$work/"
"$build/bin/jxcsql" --new "$work/txl.mdb"
"$build/bin/jxcsql" "$work/txl.mdb" <tests/sale.setup.sql
script=$PWD/screenshot.js
(cd "$work" && xvfb-run -a -s "-screen 0 1366x768x24" \
    "$build/bin/jxc" --home "$work" --script "$script")
mkdir -p screenshots
cp "$work/screenshot.png" screenshots/main.png
echo "packaging/screenshots/main.png"
