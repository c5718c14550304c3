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

# The output types: those --help lists after "-t, --type T" (up to the first
# ";"), the completion's values of -t and the page's OUTPUT TYPES items.
help_types=$(sed -n '/-t, --type T/,/;/p' <<<"$help" | sed -e 's/.*--type T//' -e 's/;.*//' | tr '|' '\n' |
  tr -d ' ' | grep -v '^$' | sort)
COMP_WORDS=(squarewise-cli -t '') COMP_CWORD=2
_squarewise_cli
completion_types=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
page_types=$(sed -n '/^\.SH OUTPUT TYPES/,/^\.SH [^O]/p' "$page" | sed -n '/^\.TP/{n;p}' |
  sed -e 's/^\.BR* //' -e 's/"//g' -e 's/,//g' | tr ' ' '\n' | grep -v '^$' | sort)
[ -n "$help_types" ] || fail "no output type found in --help"
[ "$help_types" = "$completion_types" ] || fail "the completion offers the types" $completion_types "for -t, --help lists" $help_types
[ "$help_types" = "$page_types" ] || fail "the manual page's OUTPUT TYPES are" $page_types "; --help lists" $help_types
compare "the manual page" "$page_options"
compare "the bash completion" "$completion_options"

if command -v groff >/dev/null; then
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns on the manual page: $warnings"
fi

[ $failed -eq 0 ] && echo "manual page and completion name the $(wc -l <<<"$help_options") options of --help"
exit $failed
