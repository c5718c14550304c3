#!/usr/bin/env bash
# The Windows build against the Linux build, from the Linux side:
#   scripts/compare-windows.sh LINUX_CLI WINDOWS_CLI_EXE
# 1. For a table of texts, squarewise-cli.exe under Wine writes the same PNG,
#    BMP and SVG bytes as the Linux program (through standard output, a file
#    with a Japanese name, and the text as an argument or on standard input),
#    and zbarimg reads the code page bytes of the text from the PNG.
# 2. For every case of tests/windows/conversions.tsv, each program's symbol
#    holds the bytes of its own column (zbarimg) and each says how many
#    characters became "?".
# Wine runs headless in a private prefix; the locale is set here, so nothing
# depends on the machine's.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 LINUX_CLI WINDOWS_CLI_EXE" >&2
  exit 64
fi
linux=$(realpath "$1")
windows=$(realpath "$2")
here=$(cd "$(dirname "$0")/.." && pwd)
table=$here/tests/windows/conversions.tsv
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)

work=$(mktemp -d "${TMPDIR:-/tmp}/squarewise-compare.XXXXXX")
own_prefix=
if [ -z "${WINEPREFIX:-}" ]; then
  own_prefix=$work/wineprefix
  export WINEPREFIX=$own_prefix
fi
cleanup() {
  if [ -n "$own_prefix" ]; then timeout 60 wineserver -k >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export WINEDEBUG=-all LC_ALL=C.UTF-8 HOME=$work XDG_DOCUMENTS_DIR=$work
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  timeout 300 wineboot -i >/dev/null 2>&1 || { echo "FAIL: wineboot -i did not finish within 300 s" >&2; exit 1; }
fi

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# Runs the Windows program with a bound; a run that hangs fails with its name.
win() { timeout 120 "$wine" "$windows" "$@"; }
hex() { od -An -tx1 -v | tr -d ' \n' | tr a-f A-F; }
decode() { zbarimg --raw -q -Sbinary "$1" 2>/dev/null | hex; }

# 1. The same files from both programs.
# code page <TAB> level <TAB> text (UTF-8)
texts=$(printf '%s\n' \
  $'1252\tM\tHELLO WORLD' \
  $'1252\tL\t01234567' \
  $'1252\tQ\thttps://example.com/squarewise?q=1&r=2' \
  $'1252\tH\tGrüße aus Köln, 5 €' \
  $'932\tM\tこんにちは、世界。日本語のテキスト' \
  $'1251\tM\tСъешь же ещё этих мягких французских булок' \
  $'65001\tQ\tUTF-8: ☃ 😀 日本' \
  $'1252\tL\t'"$(printf '%0300d' 7)" \
  $'932\tH\t'"$(printf 'ｱｲｳｴｵ%.0s' $(seq 1 60))")
count=0
while IFS=$'\t' read -r cp level text; do
  count=$((count + 1))
  # zbarimg reads the code page's bytes; where the ECI header names Shift JIS
  # or UTF-8 (both programs write one by default) it gives the text in UTF-8.
  expected=$(printf '%s' "$text" | { if [ "$cp" = 65001 ] || [ "$cp" = 932 ]; then cat; else iconv -f UTF-8 -t "CP$cp"; fi; } | hex)
  for type in png bmp svg pdf eps; do
    "$linux" --codepage "$cp" -l "$level" -t "$type" -o "$work/linux.$type" -- "$text"
    # Text on standard input, image through standard output (binary mode).
    printf '%s\r\n' "$text" | win --codepage "$cp" -l "$level" -t "$type" > "$work/win-stdout.$type" \
      2> "$work/win-stderr" ||
      fail "text $count $type: squarewise-cli.exe failed (stdin to stdout, status $?): $(tail -c 2000 "$work/win-stderr")"
    cmp -s "$work/linux.$type" "$work/win-stdout.$type" ||
      fail "text $count ($text) $type: standard output of the Windows build differs from the Linux file"
  done
  # Text as an argument, a file with a Japanese name given as a Windows path.
  win --codepage "$cp" -l "$level" -o "$(winepath -w "$work")\\記号 $count.png" -- "$text" < /dev/null ||
    fail "text $count: squarewise-cli.exe failed (argument to file)"
  cmp -s "$work/linux.png" "$work/記号 $count.png" ||
    fail "text $count ($text): the file '記号 $count.png' of the Windows build differs from the Linux file"
  got=$(decode "$work/linux.png")
  [ "$got" = "$expected" ] || fail "text $count ($text): zbarimg read $got, expected $expected"
done <<< "$texts"
echo "same PNG, BMP, SVG, PDF and EPS bytes from both builds for $count texts; zbarimg read each text's code page bytes"

# The image style: quiet zone, resolution and colours give the same bytes too
# (the SVG's millimetres are written with a '.' on both systems).
styles=0
for style in "--margin 1 --dpi 300 --foreground 1a237e --background fffff0" \
             "--margin 0 --dpi 72 --foreground #102030c0 --background ffffff00" \
             "--margin 10 --dpi 1200"; do
  for type in png bmp svg pdf eps; do
    case "$type $style" in bmp*ffffff00* | eps*ffffff00*) continue ;; esac  # BMP and EPS files have no transparency
    styles=$((styles + 1))
    # A page has no pixels: its size is given as a module size instead.
    page_style=$style
    case $type in pdf | eps) page_style=$(sed 's/--dpi [0-9]*/--module-size 0.5mm/' <<< "$style") ;; esac
    # shellcheck disable=SC2086 # the style's words are separate options
    "$linux" --codepage 1252 -t "$type" $page_style -o "$work/linux-style.$type" -- "Style $styles"
    # shellcheck disable=SC2086
    win --codepage 1252 -t "$type" $page_style -- "Style $styles" < /dev/null > "$work/win-style.$type" ||
      fail "style '$style' $type: squarewise-cli.exe failed"
    cmp -s "$work/linux-style.$type" "$work/win-style.$type" ||
      fail "style '$style' $type: the Windows build's bytes differ from the Linux file"
  done
done
echo "same bytes from both builds for $styles files with a quiet zone, resolution and colours of their own"

# 2. The conversion table, through each program and zbarimg.
rows=0
while IFS=$'\t' read -r name cp text linux_bytes linux_count windows_bytes windows_count _ cli_bytes cli_count; do
  case "$name" in '#'* | '') continue ;; esac
  # A lone surrogate has no UTF-8 form to hand to the programs.
  case "$text" in *'\u'*) continue ;; esac
  rows=$((rows + 1))
  for side in linux windows; do
    # A character that readers decode as another goes in as "?" on both sides.
    if [ -n "${cli_bytes:-}" ]; then
      linux_bytes=$cli_bytes linux_count=$cli_count windows_bytes=$cli_bytes windows_count=$cli_count
    fi
    if [ "$side" = linux ]; then
      want=$(echo "$linux_bytes" | tr -d ' '); want_count=$linux_count
      "$linux" --codepage "$cp" --eci off --replace -t png -o "$work/row.png" -- "$text" < /dev/null 2> "$work/row.err" ||
        { fail "$name in $cp: the Linux program failed"; continue; }
    else
      want=$(echo "$windows_bytes" | tr -d ' '); want_count=$windows_count
      win --codepage "$cp" --eci off --replace -t png -o - -- "$text" < /dev/null > "$work/row.png" 2> "$work/row.err" ||
        { fail "$name in $cp: the Windows program failed"; continue; }
    fi
    got=$(decode "$work/row.png")
    [ "$got" = "$want" ] || fail "$name in $cp, $side: zbarimg read $got, the table says $want"
    said=$(sed -n 's/^squarewise-cli: \([0-9]*\) characters\{0,1\} not in .*/\1/p' "$work/row.err")
    [ "${said:-0}" = "$want_count" ] || fail "$name in $cp, $side: $(cat "$work/row.err") (the table says $want_count)"
  done
done < "$table"
echo "$rows conversion cases read back from both builds as the table says"

if [ "$failures" -ne 0 ]; then
  echo "$failures comparisons failed" >&2
  exit 1
fi
