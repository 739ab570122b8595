#!/usr/bin/env bash
# Applies the tree's one code style (.clang-format) to every tracked C/C++ file.
#   bash scripts/format.sh           rewrites the files in place
#   bash scripts/format.sh --check   changes nothing; lists the files that would change and
#                                    exits non-zero when there is one
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

check=0
case "${1:-}" in
  "") ;;
  --check) check=1 ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
  echo "$format not found: install the Debian package clang-format (scripts/setup.sh does)" >&2
  exit 2
fi

# Tracked files and new ones not yet added (but not what .gitignore names, like the build folders).
mapfile -d '' files < <(git ls-files -z --cached --others --exclude-standard -- '*.h' '*.hpp' '*.c' '*.cc' '*.cpp')
[ "${#files[@]}" -eq 0 ] && exit 0

if [ "$check" -eq 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$format" -i --style=file
  exit 0
fi

# Each file is handed over as an argument, never spliced into the command text.
unformatted=$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -I{} \
  sh -c '"$1" --style=file "$2" | cmp -s - "$2" || printf "%s\n" "$2"' sh "$format" {} | sort)
if [ -n "$unformatted" ]; then
  printf '%s\n' "$unformatted"
  echo "these files are not formatted: run bash scripts/format.sh" >&2
  exit 1
fi
