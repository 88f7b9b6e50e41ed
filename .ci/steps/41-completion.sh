#!/usr/bin/env bash
# The installed completions for bash, zsh and fish, asked as a press of Tab
# would ask them.
source "$(dirname "$0")/../common.sh"
source "$src/.ci/installed.sh"
mkdir -p "$work/home"
install_release
templates=$("$prefix/bin/skelwy" -l)

echo "-- bash completion"
# Loads the completion the way bash-completion does for a command it meets
# (from $XDG_DATA_DIRS), then asks it as a press of Tab would.
bash_complete() {
  PATH="$prefix/bin:$PATH" XDG_DATA_DIRS="$prefix/share:/usr/share" HOME="$work/home" \
    timeout 30 bash --norc --noprofile -c '
      source /usr/share/bash-completion/bash_completion
      _completion_loader skelwy
      [[ $(complete -p skelwy 2>/dev/null) =~ -F\ ([^ ]+) ]] || exit 3
      COMP_WORDS=("$@")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      COMP_LINE="$*"
      COMP_POINT=${#COMP_LINE}
      COMPREPLY=()
      "${BASH_REMATCH[1]}" skelwy "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      printf "%s\n" "${COMPREPLY[@]}" | sed "/^$/d" | sort' \
    bash "$@"
}
check_bash() {
  local want=$1
  shift
  local got
  got=$(bash_complete "$@") || fail "bash completion failed for: $*"
  [ "$got" = "$want" ] || fail "bash completion of '$*' gave [$got], not [$want]"
  echo "bash: '$*' -> $(tr '\n' ' ' <<<"$got")"
}
check_bash MiddleEarth skelwy Mi
check_bash Pokemon skelwy -c 5 Po
check_bash "$(sort <<<"$templates")" skelwy ""
check_bash --count skelwy --c
check_bash Funny skelwy -- Fu
check_bash "" skelwy -c ""
check_bash "" skelwy MiddleEarth ""

echo "-- fish completion"
fish_complete() {
  PATH="$prefix/bin:$PATH" XDG_DATA_DIRS="$prefix/share" HOME="$work/home" \
    XDG_CONFIG_HOME="$work/home/.config" timeout 30 fish -c "complete -C'$1'" | cut -f1 | sort
}
[ "$(fish_complete 'skelwy Mi')" = MiddleEarth ] || fail "fish: 'skelwy Mi' gave $(fish_complete 'skelwy Mi')"
[ "$(fish_complete 'skelwy ')" = "$(sort <<<"$templates")" ] || fail "fish does not offer every template"
[ -z "$(fish_complete 'skelwy -c ')" ] || fail "fish offers words for a count"
fish_complete 'skelwy --' | grep -qx -- --count || fail "fish does not offer --count"
echo "fish: 'skelwy Mi' -> $(fish_complete 'skelwy Mi')"

echo "-- zsh completion"
# An interactive zsh on a pseudo-terminal: type, press Tab, wait for the word.
cat >"$work/zsh-complete.zsh" <<'EOF'
zmodload zsh/zpty
prefix=$1 typed=$2 want=$3
zpty z "zsh -f -i"
zpty -w z "PS1='>'; PATH=$prefix/bin:\$PATH; fpath=($prefix/share/zsh/site-functions \$fpath)"
zpty -w z "autoload -U compinit; compinit -u -D; print RE''ADY"
zpty -r z out '*READY*'
zpty -w -n z "$typed"$'\t'
zpty -r z out "*$want*"
EOF
for case in "skelwy Mi:MiddleEarth" "skelwy -c 5 Po:Pokemon" "skelwy --v:--version"; do
  HOME="$work/home" timeout 30 zsh -f "$work/zsh-complete.zsh" "$prefix" "${case%%:*}" "${case#*:}" ||
    fail "zsh: '${case%%:*}' did not complete to ${case#*:}"
  echo "zsh: '${case%%:*}' -> ${case#*:}"
done
echo "completion checks passed"
