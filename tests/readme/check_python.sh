#!/bin/sh
# Runs every ```python block of the README with the built tool first on the PATH, and checks that each
# print(...)  # EXPECTED  line printed EXPECTED, in order. The blocks drive `informula session` as a
# program does, so a session that held its answers back would hang here: each block gets a deadline.
# Usage: check_python.sh README WORK_DIR BIN_DIR
set -eu
readme=$1 work=$2 bin=$3
rm -rf "$work" && mkdir -p "$work"
awk -v dir="$work" '
    /^```python[ \t]*$/ { n++; file = dir "/block" n ".py"; inside = 1; next }
    /^```/ && inside { inside = 0; close(file); next }
    inside { print > file }
' "$readme"
count=0
for block in "$work"/block*.py; do
    [ -e "$block" ] || break
    count=$((count + 1))
    echo "== $(basename "$block")"
    sed -n 's/^print(.*)[ \t]*#[ \t]*\(.*\)$/\1/p' "$block" > "${block%.py}.expected"
    PATH="$bin:$PATH" timeout 60 python3 "$block" > "${block%.py}.out"
    diff "${block%.py}.expected" "${block%.py}.out"
done
if [ "$count" -eq 0 ]; then
    echo "no Python block found in $readme" >&2
    exit 1
fi
echo "$count block(s) ran as shown"
