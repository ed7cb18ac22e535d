#!/bin/sh
# Runs every ```python block of the README with the built tool first on the PATH, and checks that each
# print(...)  # EXPECTED  line printed EXPECTED, in order. The blocks drive `informula session` as a
# program does, so a session that held its answers back would hang here: each block gets a deadline.
# Usage: check_python.sh README WORK_DIR BIN_DIR
set -eu
readme=$1 work=$2 bin=$3
count=$(sh "$(dirname "$0")/extract_blocks.sh" "$readme" python "$work" py) || exit 1
for block in "$work"/block*.py; do
    echo "== $(basename "$block")"
    sed -n 's/^print(.*)[ \t]*#[ \t]*\(.*\)$/\1/p' "$block" > "${block%.py}.expected"
    PATH="$bin:$PATH" timeout 60 python3 "$block" > "${block%.py}.out"
    diff "${block%.py}.expected" "${block%.py}.out"
done
echo "$count block(s) ran as shown"
