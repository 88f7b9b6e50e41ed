# Sourced by the steps in .ci/steps: the source tree as the working folder,
# a scratch folder $work removed on exit, and the helpers below.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
src=$PWD

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "error: $*" >&2
  exit 1
}
# Runs a command with its output in a log that is shown only on failure,
# within QUIET_SECONDS (default 300).
quiet() {
  local log=$1
  shift
  if ! timeout "${QUIET_SECONDS:-300}" "$@" >"$log" 2>&1; then
    cat "$log" >&2
    fail "failed: $*"
  fi
}
# The value of the variable $2 in the CMake cache of the build folder $1.
cache_value() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }
# The files of the Debian package $1, folders left out, one a line as ./path.
deb_files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {print $6}'; }
# Runs lintian on the packages given. Errors and warnings fail; an accepted
# one needs an override in the package, with the reason beside it.
lintian_clean() {
  local status=0
  lintian --fail-on error,warning --display-info --pedantic "$@" >"$work/lintian.txt" 2>&1 ||
    status=$?
  grep -v 'running with root privileges' "$work/lintian.txt" || true
  [ "$status" -eq 0 ] || fail "lintian finds errors or warnings in $*"
}
