#!/usr/bin/env bash
# The bash completion of squarewise-cli in a bash of its own: the words it
# offers for a table of command lines.
# Usage: CompletionTest.sh COMPLETION-FILE
set -u
completion=$1
# shellcheck disable=SC1090
source "$completion" || { echo "FAIL: sourcing $completion"; exit 1; }
complete -p squarewise-cli >/dev/null 2>&1 || { echo "FAIL: no completion registered for squarewise-cli"; exit 1; }

folder=$(mktemp -d) || exit 1
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
touch 'label 1.png' lines.txt
mkdir out

failed=0
# The command line as bash splits it (the last word is the one completed),
# then the offers expected, sorted, separated by "|".
check() {
  local expected=$1; shift
  COMP_WORDS=("$@") COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _squarewise_cli
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd '|')
  if [ "$got" != "$expected" ]; then
    echo "FAIL: completing [$*]: expected [$expected], got [$got]"
    failed=1
  fi
}

check '--level'                               squarewise-cli --le
check '--background|--batch'                  squarewise-cli --ba
check 'H|L|M|Q'                               squarewise-cli -l ''
check 'H|L|M|Q'                               squarewise-cli --level = ''
check 'Q'                                     squarewise-cli --level = Q
check 'utf8|utf8i'                            squarewise-cli -s 8 -t utf
check 'shift_jis'                             squarewise-cli --codepage sh
check '1250|1251|1252|1253|1254|1255|1256|1257|1258' squarewise-cli --codepage 125
check 'label 1.png|lines.txt|out'             squarewise-cli -o ''
check 'label 1.png'                           squarewise-cli --output 'la'
check 'lines.txt'                             squarewise-cli --batch li
check ''                                      squarewise-cli -s ''
check ''                                      squarewise-cli --foreground ''
check ''                                      squarewise-cli -- -
check ''                                      squarewise-cli HELLO

[ $failed -eq 0 ] && echo "completion offers the expected words"
exit $failed
