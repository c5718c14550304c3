# bash completion for squarewise-cli: its options, the values of -l, -t,
# --codepage, --segments, --eci and --mode, and file names after -o and
# --batch. Written to stand alone
# (no helper of the bash-completion package is needed), so that it can be
# sourced from ~/.bashrc as well as loaded from
# /usr/share/bash-completion/completions/squarewise-cli.

_squarewise_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()

  # "--level=H": bash splits the word at "=" (COMP_WORDBREAKS), so the
  # option stands one or two words back.
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi

  # After "--" every word is text.
  local i
  for ((i = 1; i < COMP_CWORD; i++)); do
    [[ ${COMP_WORDS[i]} == -- ]] && return 0
  done

  local values=
  case $prev in
    -l | --level) values='L M Q H' ;;
    -t | --type) values='bmp png svg pdf eps matrix utf8 utf8i ansi info' ;;
    --segments) values='optimal single' ;;
    --eci) values='auto on off' ;;
    --mode) values='auto numeric alphanumeric byte kanji' ;;
    --codepage)
      values='system 874 932 936 949 950 1250 1251 1252 1253 1254 1255 1256 1257 1258 65001
              utf-8 shift_jis gbk big5 euc-kr tis-620
              cp874 cp932 cp936 cp949 cp950
              windows-1250 windows-1251 windows-1252 windows-1253 windows-1254
              windows-1255 windows-1256 windows-1257 windows-1258'
      ;;
    -o | --output | --batch)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return 0
      ;;
    # A number, a length or a colour: nothing to offer.
    -v | --qr-version | -s | --scale | --margin | --dpi | --size | --module-size | --foreground | --background)
      return 0
      ;;
  esac
  if [[ -n $values ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$values" -- "$cur")
    return 0
  fi

  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '-l --level -v --qr-version -s --scale
      -o --output -t --type --margin --dpi --size --module-size --foreground --background --batch
      --codepage --segments --eci --mode --replace --allow-empty --no-warnings -h --help -V --version --' -- "$cur")
  fi
  return 0
}
complete -F _squarewise_cli squarewise-cli
