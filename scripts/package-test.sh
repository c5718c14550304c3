#!/usr/bin/env bash
# Builds the Debian package from a build folder (cpack -G DEB), checks its
# metadata (appstreamcli, desktop-file-validate; lintian reported, never
# failing), installs it with dpkg, runs what it installed (squarewise-cli
# writes a PNG that zbarimg reads, the manual page formats, the completion
# loads, squarewise shows its window under Xvfb), then removes it and checks
# that none of its files is left. Installs into the system: root only.
# Usage: scripts/package-test.sh [BUILD-FOLDER]   (default: build, built already)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
package=squarewise

say() { echo "package-test: $*"; }
die() { echo "package-test: FAIL: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  echo "package-test: needs root (it installs and removes the package with dpkg); not run" >&2
  exit 2
fi
[ -x "$build/cli/squarewise-cli" ] && [ -x "$build/app/squarewise" ] ||
  die "$build has no built squarewise-cli and squarewise: build it first (with the desktop program)"
if dpkg-query -W -f '${Status}' "$package" 2>/dev/null | grep -q ' installed$'; then
  die "package $package is installed already; remove it first (dpkg -r $package), this test will not replace it"
fi

work=$(mktemp -d)
installed=
cleanup() {
  if [ -n "$installed" ]; then dpkg -r "$package" >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The package.
rm -f "$build"/${package}_*.deb
(cd "$build" && timeout 300 cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; die "cpack -G DEB failed"; }
deb=$(ls "$build"/${package}_*.deb)
say "built $(basename "$deb") ($(stat -c %s "$deb") bytes)"
say "Depends: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || die "Depends does not name Qt Widgets (dpkg-shlibdeps not run?)"

# Its files, as regular files and links (directories are shared with the system).
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's|^\./|/|' -e '/\/$/d' | sort >"$work/files"
for f in /usr/bin/squarewise /usr/bin/squarewise-cli \
         /usr/share/applications/squarewise.desktop \
         /usr/share/metainfo/squarewise.metainfo.xml \
         /usr/share/man/man1/squarewise-cli.1.gz \
         /usr/share/man/man1/squarewise.1.gz \
         /usr/share/doc/squarewise/changelog.Debian.gz \
         /usr/share/bash-completion/completions/squarewise-cli \
         /usr/share/icons/hicolor/256x256/apps/squarewise.png; do
  grep -qx "$f" "$work/files" || die "the package lacks $f"
done
say "$(wc -l <"$work/files") files"

# The metadata, as the package carries it.
mkdir "$work/tree"
dpkg-deb -x "$deb" "$work/tree"
# Errors and warnings fail, save one: the component's id is "squarewise",
# the name of the package, the desktop file and the icon, where AppStream
# would rather have a reverse domain name (which the project does not have).
appstreamcli validate --no-net --pedantic "$work/tree/usr/share/metainfo/squarewise.metainfo.xml" \
  >"$work/appstream.log" 2>&1 || true
cat "$work/appstream.log"
if grep -E '^(E|W):' "$work/appstream.log" | grep -qv 'cid-desktopapp-is-not-rdns'; then
  die "appstreamcli validate found problems in the metainfo file"
fi
grep -q 'Validation' "$work/appstream.log" || die "appstreamcli validate gave no verdict"
desktop-file-validate "$work/tree/usr/share/applications/squarewise.desktop" ||
  die "desktop-file-validate found problems in the desktop file"
if command -v lintian >/dev/null; then
  say "lintian (reported only):"
  timeout 300 lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v "root privileges" || true
else
  say "lintian not installed: not run"
fi

# Installed.
installed=yes
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; die "dpkg -i failed"; }
say "installed"

export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_DOCUMENTS_DIR" && mkdir -m 700 "$XDG_RUNTIME_DIR"

# The command line, as a user finds it on the PATH.
text="Squarewise package test"
(cd "$work" && timeout 20 squarewise-cli -l Q -o symbol.png "$text") || die "squarewise-cli failed"
decoded=$(timeout 20 zbarimg --quiet --raw "$work/symbol.png" 2>"$work/zbarimg.err") || die "zbarimg read no symbol in the installed program's PNG"
[ "$decoded" = "$text" ] || die "zbarimg read '$decoded', not '$text'"
say "/usr/bin/squarewise-cli wrote a PNG that zbarimg reads as '$decoded'"
ldd /usr/bin/squarewise-cli | grep -qi qt && die "squarewise-cli loads Qt"

# The manual page, found by man as a user would ask for it.
MANWIDTH=80 timeout 20 man squarewise-cli 2>"$work/man.err" | grep -q -- '--batch' ||
  { cat "$work/man.err"; die "man squarewise-cli does not show the manual page"; }
say "man squarewise-cli shows the manual page"
MANWIDTH=80 timeout 20 man squarewise 2>"$work/man.err" | grep -qE -- 'Print +Preview' ||
  { cat "$work/man.err"; die "man squarewise does not show the manual page"; }
say "man squarewise shows the desktop program's page"

# The completion, where bash-completion loads it from.
bash -c 'source /usr/share/bash-completion/completions/squarewise-cli &&
         COMP_WORDS=(squarewise-cli --qr-v) COMP_CWORD=1 && _squarewise_cli &&
         [ "${COMPREPLY[*]}" = --qr-version ]' || die "the installed completion does not complete --qr-v"
say "the installed completion completes --qr-v"

# The desktop program shows its window on a virtual display within 30 s.
timeout 60 xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  /usr/bin/squarewise >"$0/squarewise.log" 2>&1 &
  pid=$!
  for _ in $(seq 60); do
    if xdotool search --onlyvisible --name "Squarewise" >/dev/null 2>&1; then
      kill $pid; wait $pid 2>/dev/null; exit 0
    fi
    kill -0 $pid 2>/dev/null || { echo "squarewise ended before it showed a window"; cat "$0/squarewise.log"; exit 1; }
    sleep 0.5
  done
  echo "squarewise showed no window within 30 s"; kill $pid; exit 1' "$work" ||
  die "/usr/bin/squarewise did not show its window"
say "/usr/bin/squarewise showed its window under Xvfb"

# Removed, and nothing of it left.
dpkg -r "$package" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; die "dpkg -r failed"; }
installed=
status=$(dpkg-query -W -f '${Status}' "$package" 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = "unknown ok not-installed" ] ||
  die "after dpkg -r the package is still known to dpkg as '$status'"
left=$(while read -r f; do if [ -e "$f" ] || [ -L "$f" ]; then echo "$f"; fi; done <"$work/files")
[ -z "$left" ] || die "files left after dpkg -r: $left"
say "removed; none of its $(wc -l <"$work/files") files is left"
