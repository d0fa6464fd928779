#!/bin/sh
# check-install.sh [BUILD]: installs the built program into a DESTDIR and
# checks the tree (menu entry, AppStream metadata, icons, manual pages, the
# control socket's client and its documents, every environment variable of
# the program named by --help and the manual page, every played extension's
# MIME type in the menu entry); as root it also builds the
# Debian package, checks it with lintian, installs it with apt-get, starts
# the installed program from the menu entry's Exec line under Xvfb, removes
# it and checks that nothing of it is left.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
. "$root/tests/e2e/xsession.sh"

app_id=org.example.Velarion
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"

echo "-- install into a DESTDIR"
dest="$work/dest"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
usr="$dest/usr"
for f in bin/velarion bin/velarionctl share/applications/$app_id.desktop \
    share/metainfo/$app_id.metainfo.xml share/icons/hicolor/scalable/apps/velarion.svg \
    share/man/man1/velarion.1.gz share/man/man1/velarionctl.1.gz \
    share/mime/packages/velarion.xml share/doc/velarion/copyright \
    share/doc/velarion/changelog.gz share/doc/velarion/CONTROL.md.gz; do
    [ -s "$usr/$f" ] || fail "the install has no $f"
done
for program in velarion velarionctl; do
    [ -x "$usr/bin/$program" ] || fail "the installed $program is not executable"
done
zcmp "$usr/share/doc/velarion/CONTROL.md.gz" "$root/docs/CONTROL.md" ||
    fail "the installed CONTROL.md is not docs/CONTROL.md"
[ "$("$usr/bin/velarion" --version)" = "velarion $version" ] || fail "the installed --version is wrong"
for size in 16 22 24 32 48 64 128 256; do
    png="$usr/share/icons/hicolor/${size}x$size/apps/velarion.png"
    file "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not a $size x $size PNG"
done
# The playback engine, a module of the program's own in a folder of its own.
engine=$(cd "$dest" && find ./usr/lib -path '*/velarion/engine/velarion-engine.so' 2>/dev/null || true)
[ -n "$engine" ] || fail "the install has no engine module velarion/engine/velarion-engine.so"
unexpected=$(cd "$dest" && find . -type f |
    grep -v -e '^\./usr/bin/velarion$' -e '^\./usr/bin/velarionctl$' -e '^\./usr/share/' \
        -e "^$engine\$" || true)
[ -z "$unexpected" ] || fail "files outside /usr/share: $unexpected"

desktop="$usr/share/applications/$app_id.desktop"
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$usr/share/metainfo/$app_id.metainfo.xml" >/dev/null ||
    appstreamcli validate --no-net "$usr/share/metainfo/$app_id.metainfo.xml"
grep -qx 'Exec=velarion %F' "$desktop" || fail "the menu entry does not pass files"
grep -q '^Name\[ja\]=' "$desktop" || fail "the menu entry has no Japanese name"
for page in velarion velarionctl; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the manual page of $page has warnings: $warnings"
done

# Every variable of the program's own that its sources read is named by
# --help and the manual page; the client's, by its --help and its page.
# (MANWIDTH: a name is never broken across lines.)
page() { LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$usr/share/man/man1/$1.1.gz" 2>/dev/null; }
"$usr/bin/velarion" --help >"$work/help"
page velarion >"$work/page"
for name in $(grep -rhoE '"VELARION_[A-Z_]+"' "$root/src" | tr -d '"' | sort -u); do
    grep -q "$name" "$work/help" || fail "velarion --help does not name $name"
    grep -q "$name" "$work/page" || fail "velarion(1) does not name $name"
done
for name in $(grep -oE 'environ\.get\("[A-Z_]+"' "$root/tools/velarionctl" | cut -d'"' -f2 | sort -u); do
    "$usr/bin/velarionctl" --help | grep -q "$name" || fail "velarionctl --help does not name $name"
    page velarionctl | grep -q "$name" || fail "velarionctl(1) does not name $name"
done

# Every extension the program plays, and M3U, is offered to the file manager:
# some MIME type that shared-mime-info (or our own package) gives it is in
# the menu entry. ".lst" is a list of this player only, with no MIME type.
types=";$(sed -n 's/^MimeType=//p' "$desktop")"
globs="$work/globs"
cut -d: -f2,3 /usr/share/mime/globs2 >"$globs"
sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p; s/.*<glob pattern="\([^"]*\)".*/\1/p' \
    "$usr/share/mime/packages/velarion.xml" |
    awk '/^\*/ { print type ":" $0; next } { type = $0 }' >>"$globs"
for ext in $(grep -o '"\.[0-9a-z]*"' "$root/src/platform/ExtensionList.cpp" | tr -d '"') .m3u8; do
    [ "$ext" = .lst ] && continue
    covered=no
    for type in $(grep -i ":\*$ext\$" "$globs" | cut -d: -f1); do
        case $types in *";$type;"*) covered=yes ;; esac
    done
    [ $covered = yes ] || fail "no MIME type of *$ext is in the menu entry"
done

if [ "$(id -u)" -ne 0 ]; then
    echo "-- not root: the Debian package is not built and installed"
    exit 0
fi
if dpkg-query -W -f='${Status}' velarion 2>/dev/null | grep -q "install ok installed"; then
    echo "-- velarion is installed on this machine: its package is left alone, not tested"
    exit 0
fi

echo "-- Debian package"
rm -f "$build"/velarion_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/velarion_"$version"_*.deb)
lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' >"$work/lintian" || true
cat "$work/lintian"
! grep -q '^E:' "$work/lintian" || fail "lintian reports errors"
dpkg-deb -f "$deb" Depends | grep -q 'fonts-ipafont-gothic' || fail "the package does not depend on the font"
dpkg-deb -f "$deb" Depends | grep -q 'libmpv2' || fail "the package's dependencies are not the linked libraries'"
dpkg-deb -f "$deb" Depends | grep -q 'python3' || fail "the package does not depend on python3 for velarionctl"

apt() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -q "$@" >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log" >&2; fail "apt-get $*"; }
}
apt install "$deb"
installed_files=$(dpkg -L velarion)
[ "$(velarion --version)" = "velarion $version" ] || fail "the installed velarion --version is wrong"
velarionctl --help | grep -q '^Usage: velarionctl' || fail "the installed velarionctl gives no usage"
grep -qi "$app_id.desktop" /usr/share/applications/mimeinfo.cache ||
    fail "the menu entry is not in the desktop database"

# Started as the menu starts it: the Exec line, with a clip for %F.
sh "$root/tools/make_fixtures.sh" "$build/fixtures" >/dev/null
clip="$build/fixtures/h264_25.mp4"
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/$app_id.desktop)
# shellcheck disable=SC2086
set -- $exec_line
[ "$#" -eq 2 ] && [ "$2" = %F ] || fail "unexpected Exec line: $exec_line"
VELARION_STATE_DUMP="$work/state" "$1" "$clip" &
app=$!
started="$app"
window=$(main_window "$app") || fail "the installed program shows no window"
exit_cleanly "$window" "$app" "the installed program"
grep -qx "Opened\[0\]=1" "$work/state" || fail "the installed program did not open the clip"

apt purge velarion
! dpkg-query -W velarion >/dev/null 2>&1 || dpkg-query -W -f='${Status}' velarion | grep -q not-installed ||
    fail "the package is still known to dpkg"
for f in $installed_files; do
    [ -d "$f" ] || [ ! -e "$f" ] || fail "$f is left after removal"
done
! command -v velarion >/dev/null || fail "velarion is still on the PATH after removal"
echo "-- install and package: ok"
