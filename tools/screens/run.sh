#!/bin/sh
# Takes a picture of every window of the program at 1366×768 under Xvfb with a small shop:
#   tools/screens/run.sh <build folder> <work folder>
# The pictures land in <work folder>/screens, one PNG per window, named in the order taken.
set -e
build=${1:?build folder}
work=${2:?work folder}
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
rm -rf "$work"
mkdir -p "$work/screens"
for part in data code report; do
    [ -d "$src/resources/$part" ] && cp -r "$src/resources/$part" "$work/"
done
"$build/bin/jxcsql" --new "$work/txl.mdb"
"$build/bin/jxcsql" "$work/txl.mdb" < "$here/shop.setup.sql"
xvfb-run -a -s "-screen 0 1366x768x24" "$build/bin/jxc" --home "$work" --script "$here/screens.js"
