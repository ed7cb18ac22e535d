#!/bin/sh
# Compiles and runs every ```cpp block of the README as a program of its own, so that the README's code
# cannot drift from the library.
# Usage: check_snippets.sh README WORK_DIR CXX [compiler and linker arguments...]
set -eu
readme=$1 work=$2 cxx=$3
shift 3
rm -rf "$work" && mkdir -p "$work"
awk -v dir="$work" '
    /^```cpp[ \t]*$/ { n++; file = dir "/snippet" n ".cpp"; inside = 1; next }
    /^```/ && inside { inside = 0; close(file); next }
    inside { print > file }
' "$readme"
count=0
for snippet in "$work"/snippet*.cpp; do
    [ -e "$snippet" ] || break
    count=$((count + 1))
    echo "== $(basename "$snippet")"
    "$cxx" -std=c++20 -o "${snippet%.cpp}" "$snippet" "$@"
    "${snippet%.cpp}"
done
if [ "$count" -eq 0 ]; then
    echo "no C++ block found in $readme" >&2
    exit 1
fi
echo "$count snippet(s) compiled and ran"
