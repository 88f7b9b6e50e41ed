# bash completion for skelwy: the options, and the template names for the
# code. The names come from the program being completed (`skelwy -l`), so they
# are always those of the skelwy at hand.

_skelwy() {
  local cur words cword
  if declare -F _init_completion >/dev/null 2>&1; then
    # With bash-completion, keep "--count=5" as one word. It also sets these.
    # shellcheck disable=SC2034
    local prev split
    _init_completion -n = || return
  else
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
    cur=${words[cword]}
  fi
  COMPREPLY=()

  # Walk the words before the cursor as skelwy reads them: a count option
  # without an attached value takes the next word, "--" ends the options, and
  # the first other word is the code.
  local i word takes_value='' have_code='' options_done=''
  for ((i = 1; i < cword; i++)); do
    word=${words[i]}
    if [[ -z $options_done && $word == = && ${words[i - 1]} == --?* ]]; then
      # Without bash-completion "--count=5" arrives as three words.
      takes_value=1
    elif [[ -n $takes_value ]]; then
      takes_value=''
    elif [[ -n $options_done ]]; then
      have_code=1
    elif [[ $word == -- ]]; then
      options_done=1
    elif [[ $word == --count || $word =~ ^-[lV]*c$ ]]; then
      takes_value=1
    elif [[ $word == -?* ]]; then
      :
    else
      have_code=1
    fi
  done

  # A count is a number of the user's choosing.
  [[ -n $takes_value ]] && return

  if [[ -z $options_done && $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '-c --count -l --list -V --version -h --help' -- "$cur")
    return
  fi

  # Only the first positional word is the code; later ones are ignored.
  [[ -n $have_code ]] && return

  # The program as typed; a leading ~/ is still unexpanded here.
  local prog=${words[0]}
  # shellcheck disable=SC2088
  [[ $prog == "~/"* ]] && prog=$HOME/${prog#"~/"}
  local templates
  templates=$(command "$prog" -l 2>/dev/null) || return
  mapfile -t COMPREPLY < <(compgen -W "$templates" -- "$cur")
}
complete -F _skelwy skelwy
