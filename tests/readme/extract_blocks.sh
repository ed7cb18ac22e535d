#!/bin/sh
# Writes every ```LANG block of a Markdown file to DIR/blockN.EXT (DIR made anew) and prints how many; fails
# when there is none, since a check of no block proves nothing.
# Usage: extract_blocks.sh README LANG DIR EXT
set -eu
readme=$1 lang=$2 dir=$3 ext=$4
rm -rf "$dir" && mkdir -p "$dir"
awk -v dir="$dir" -v lang="$lang" -v ext="$ext" '
    $0 ~ "^```" lang "[ \t]*$" { n++; file = dir "/block" n "." ext; inside = 1; next }
    /^```/ && inside { inside = 0; close(file); next }
    inside { print > file }
    END { print n + 0 }
' "$readme" > "$dir/count"
if [ "$(cat "$dir/count")" -eq 0 ]; then
    echo "no $lang block found in $readme" >&2
    exit 1
fi
cat "$dir/count"
