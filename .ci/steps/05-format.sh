#!/usr/bin/env bash
# Every C++ file git tracks is as the repository's .clang-format lays it out,
# with Debian's clang-format-14 (data tables switch it off with a comment).
source "$(dirname "$0")/../common.sh"

git ls-files -z '*.cc' '*.h' | xargs -0 clang-format-14 --dry-run --Werror ||
  fail "files above differ from .clang-format: run clang-format-14 -i on them"
echo "$(git ls-files '*.cc' '*.h' | wc -l) C++ files match .clang-format"
