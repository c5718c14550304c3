#!/usr/bin/env bash
# The manual page and the bash completion of squarewise-cli against the
# program itself: every option that "squarewise-cli --help" names is an item
# of the manual page's OPTIONS and a completion of "-", and each of those is
# an option of --help. The page must also format without groff warnings.
# Usage: ManualPageTest.sh SQUAREWISE-CLI MANUAL-PAGE COMPLETION-FILE
set -u
cli=$1 page=$2 completion=$3
failed=0
fail() { echo "FAIL: $*"; failed=1; }

help=$("$cli" --help) || { echo "FAIL: $cli --help exited with status $?"; exit 1; }
# Long options anywhere in the usage; short ones where they pair with a long
# one ("-l, --level"), so that prose such as "-hV" is not read as an option.
help_options=$( { grep -oE -- '--[a-z][a-z0-9-]+' <<<"$help"
                  grep -oE -- '(^|[[:space:]])-[A-Za-z],' <<<"$help" | tr -d ' \t,'; } | sort -u)

# The items of the page's OPTIONS section: the line after each .TP or .TQ,
# with roff's "\-" as "-" and font changes dropped.
page_options=$(sed -n '/^\.SH OPTIONS/,/^\.SH [^O]/p' "$page" |
  sed -n '/^\.T[PQ]/{n;p}' | sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' |
  grep -oE -- '(^|[ "])(--[a-z][a-z0-9-]+|-[A-Za-z])([ ",]|$)' | tr -d ' ",' | sort -u)

# What the completion offers after "-".
# shellcheck disable=SC1090
source "$completion"
COMP_WORDS=(squarewise-cli -) COMP_CWORD=1
_squarewise_cli
completion_options=$(printf '%s\n' "${COMPREPLY[@]}" | grep -vx -- '--' | sort -u)

compare() {  # name, its options
  local missing extra
  missing=$(comm -23 <(echo "$help_options") <(echo "$2"))
  extra=$(comm -13 <(echo "$help_options") <(echo "$2"))
  [ -z "$missing" ] || fail "$1 lacks options that --help names:" $missing
  [ -z "$extra" ] || fail "$1 names options that --help does not:" $extra
}
[ -n "$help_options" ] || fail "no option found in --help"
compare "the manual page" "$page_options"
compare "the bash completion" "$completion_options"

if command -v groff >/dev/null; then
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns on the manual page: $warnings"
fi

[ $failed -eq 0 ] && echo "manual page and completion name the $(wc -l <<<"$help_options") options of --help"
exit $failed
