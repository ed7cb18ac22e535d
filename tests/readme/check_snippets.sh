#!/bin/sh
# Compiles and runs every ```cpp block of the README as a program of its own, so that the README's code
# cannot drift from the library.
# Usage: check_snippets.sh README WORK_DIR CXX [compiler and linker arguments...]
set -eu
readme=$1 work=$2 cxx=$3
shift 3
count=$(sh "$(dirname "$0")/extract_blocks.sh" "$readme" cpp "$work" cpp) || exit 1
for snippet in "$work"/block*.cpp; do
    echo "== $(basename "$snippet")"
    "$cxx" -std=c++20 -o "${snippet%.cpp}" "$snippet" "$@"
    "${snippet%.cpp}"
done
echo "$count snippet(s) compiled and ran"
