#!/usr/bin/env bash
# The Debian package as a shop gets it: built with CPack from a build folder, checked by
# lintian, desktop-file-validate and appstreamcli, unpacked into a temporary root, and run from
# there on fresh home folders: first start, login, a sale; then the folders that cannot work
# (a template missing from the install, a read-only home, an XDG_DATA_HOME that cannot be a
# folder) end with a message naming the folder and leave no program folder behind.
#
#   package_test.sh BUILD_DIR CPACK VERSION APP_ID
set -euo pipefail

build=$1
cpack=$2
version=$3
id=$4
here=$(cd "$(dirname "$0")" && pwd)

# Under /tmp and open to others: the read-only home runs as another user when this runs as root.
work=$(mktemp -d /tmp/jxc-package.XXXXXX)
chmod 755 "$work"
cleanup() {
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# Under the sanitizers the leak suppressions go where the other user below can read them.
if [[ ${LSAN_OPTIONS:-} =~ suppressions=([^:]*) ]]; then
    cp "${BASH_REMATCH[1]}" "$work/lsan.supp"
    chmod 644 "$work/lsan.supp"
    LSAN_OPTIONS=${LSAN_OPTIONS/${BASH_REMATCH[1]}/$work/lsan.supp}
fi

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# ---- Build and check the package ----
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
deb=$(echo "$work"/cpack/jxc_*.deb)
[ -f "$deb" ] || fail "no package in $work/cpack"
[ "$(dpkg-deb -f "$deb" Package)" = jxc ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-wqy-microhei qt6-translations-l10n libqt6widgets6 libsqlite3-0 libzint; do
    [[ $depends == *"$needed"* ]] || fail "$needed is not among the dependencies: $depends"
done

# Errors fail; warnings are reported only.
lintian --allow-root --fail-on error "$deb" || fail "lintian reports errors"

root=$work/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/jxc usr/bin/jxcsql usr/share/jxc/data/sys.ini usr/share/jxc/Resuorce.dll \
    usr/share/jxc/ResIntf.dll usr/share/icons/hicolor/scalable/apps/jxc.svg \
    usr/share/icons/hicolor/48x48/apps/jxc.png usr/share/man/man1/jxc.1.gz \
    usr/share/man/man1/jxcsql.1.gz; do
    [ -e "$root/$f" ] || fail "$f is not in the package"
done
[ ! -e "$root/usr/share/jxc/resourcelibs" ] || fail "the resource sources are in the package"
# The desktop entry and the AppStream metadata: named after the component id, the one naming
# the other, and valid without a single hint or warning.
desktop=$root/usr/share/applications/$id.desktop
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
[ "$(ls "$root/usr/share/applications")" = "$id.desktop" ] ||
    fail "desktop entries: $(ls "$root/usr/share/applications"), not $id.desktop"
[ "$(ls "$root/usr/share/metainfo")" = "$id.metainfo.xml" ] ||
    fail "metadata: $(ls "$root/usr/share/metainfo"), not $id.metainfo.xml"
grep -qF "<id>$id</id>" "$metainfo" || fail "the component id is not $id"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch $id.desktop"
validation=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$validation" ] ||
    fail "desktop entry: $validation"
appstreamcli validate --no-net --strict "$metainfo" || fail "AppStream metadata"

# ---- Run the unpacked program ----
# jxc ROOT HOME SCRIPT [XDG_DATA_HOME]: a clean environment, so that nothing of the build or
# of the caller points the program elsewhere; the output goes to $work/out and $work/err.
mkdir -p "$work/cwd"
jxc() {
    local env=(PATH=/usr/bin:/bin HOME="$2" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen)
    [ -n "${4:-}" ] && env+=(XDG_DATA_HOME="$4")
    # A build made with the sanitizers keeps their settings (scripts/test).
    local v
    for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
        [ -n "${!v:-}" ] && env+=("$v=${!v}")
    done
    (cd "$work/cwd" && env -i "${env[@]}" ${asuser:-} "$1/usr/bin/jxc" --script "$3" \
        >"$work/out" 2>"$work/err")
}
cp "$here/start.js" "$here/sale.js" "$work/"
chmod 644 "$work"/*.js

home=$work/home
mkdir "$home"
jxc "$root" "$home" "$work/start.js" || { cat "$work/err"; fail "first start"; }
folder=$home/.local/share/jxc
[ "$(cat "$work/out")" = "$folder" ] || fail "program folder $(cat "$work/out"), not $folder"
for f in data/sys.ini txl.mdb Resuorce.dll ResIntf.dll report Sound code; do
    [ -e "$folder/$f" ] || fail "$f was not made in the program folder"
done
[ -w "$folder/data/sys.ini" ] || fail "the settings file cannot be saved"

"$root/usr/bin/jxcsql" "$folder/txl.mdb" <"$here/sale.setup.sql" || fail "setup statements"
jxc "$root" "$home" "$work/sale.js" || { cat "$work/err"; fail "sale"; }
grep -q "^sold XS" "$work/out" || fail "sale: $(cat "$work/out")"

# ---- Folders that cannot work ----
# expect_refusal WHAT MESSAGE FOLDER_THAT_MUST_NOT_EXIST: the last run ended with 1 (not a
# crash), said MESSAGE and made no program folder.
expect_refusal() {
    local rc=$1
    [ "$rc" -eq 1 ] || { cat "$work/err"; fail "$2: exit $rc"; }
    grep -qF "$3" "$work/err" || fail "$2: no \"$3\" in: $(cat "$work/err")"
    [ ! -e "$4" ] || fail "$2: $4 was made"
}

broken=$work/broken
cp -a "$root" "$broken"
rm -rf "$broken/usr/share/jxc"
mkdir "$work/home2"
rc=0; jxc "$broken" "$work/home2" "$work/start.js" || rc=$?
expect_refusal "$rc" "template missing" \
    "找不到程序文件夹的模板 \"$broken/usr/share/jxc\"" "$work/home2/.local"

echo "not a folder" >"$work/afile"
rc=0; jxc "$root" "$work/home2" "$work/start.js" "$work/afile/share" || rc=$?
expect_refusal "$rc" "XDG_DATA_HOME under a file" \
    "不能建立程序文件夹 \"$work/afile/share/jxc\"：\"$work/afile\" 不是文件夹" "$work/home2/.local"

# Permissions do not hold for root: the read-only home is tried as the user nobody then.
mkdir "$work/readonly"
chmod 555 "$work/readonly"
if [ "$(id -u)" -eq 0 ]; then
    asuser="$(command -v setpriv) --reuid=nobody --regid=nogroup --clear-groups"
fi
rc=0; jxc "$root" "$work/readonly" "$work/start.js" || rc=$?
asuser=
expect_refusal "$rc" "read-only home" \
    "不能建立程序文件夹 \"$work/readonly/.local/share/jxc\"：文件夹 \"$work/readonly\" 不能写入" \
    "$work/readonly/.local"

echo "package test passed: $(basename "$deb")"
