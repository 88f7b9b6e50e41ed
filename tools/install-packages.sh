#!/usr/bin/env bash
# Installs the Debian packages that a job needs and this machine lacks, from
# the one list, .ci/packages: those of the group named (release, test or
# ci) and of every group above it there. Says what it installs, with
# apt-get, through sudo when not run as root; installs nothing when all are
# there.
#
#   tools/install-packages.sh test && cmake --workflow --preset test
set -euo pipefail
list="$(dirname "$0")/../.ci/packages"
want=${1:-}
groups=$(sed -n 's/^== *//p' "$list" | tr '\n' ' ')
if [ -z "$want" ] || ! grep -qw -- "$want" <<<"$groups"; then
  echo "usage: $0 GROUP, one of: $groups(from $list)" >&2
  exit 2
fi

needed=() group=""
while read -r line; do
  line=${line%%#*}
  line=${line%"${line##*[![:space:]]}"}
  [ -n "$line" ] || continue
  if [[ $line == "=="* ]]; then
    [ "$group" != "$want" ] || break
    group=${line#==}
    group=${group# }
    continue
  fi
  needed+=("$line")
done <"$list"

missing=()
for p in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "the packages of '$want' are installed"
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || {
    echo "error: not root and no sudo: as root, apt-get install ${missing[*]}" >&2
    exit 1
  }
  sudo=(sudo)
fi
echo "installing for '$want' with apt-get: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
