#!/bin/sh
# Installs the Python module with the README's own command, in a copy of the source tree, into a fresh
# virtual environment (INFORMULA_BUILD_DIR names this build tree, so nothing is compiled twice), then runs
# the ```pycon blocks of the README, in order, as one doctest session with that environment's Python: each output shown must be
# the output printed. Debian's python3 comes first on the PATH: the packages the examples use are its own.
# Usage: check_python_module.sh README WORK_DIR BUILD_DIR
set -eu
readme=$1 work=$2 build=$3
source_dir=$(cd "$(dirname "$readme")" && pwd)
count=$(sh "$(dirname "$0")/extract_blocks.sh" "$readme" pycon "$work" txt) || exit 1
install=$(sed -n 's/^\(python3 -m venv .*pip install .*\)$/\1/p' "$readme" | head -n 1)
if [ -z "$install" ]; then
    echo "no install command (python3 -m venv ... pip install ...) in $readme" >&2
    exit 1
fi
mkdir -p "$work/clone"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard | xargs -0 tar cf -) | (cd "$work/clone" && tar xf -)
echo "== $install"
if ! (cd "$work/clone" && PATH=/usr/bin:$PATH INFORMULA_BUILD_DIR=$build sh -c "$install") > "$work/install.log" 2>&1; then
    cat "$work/install.log"
    exit 1
fi
(cd "$work" && clone/.venv/bin/python -c "import informula; print('installed', informula.__file__)")
# The blocks are one session, read in order: a later block uses what an earlier one made.
n=1
: > "$work/session.txt"
while [ "$n" -le "$count" ]; do
    cat "$work/block$n.txt" >> "$work/session.txt"
    n=$((n + 1))
done
(cd "$work" && clone/.venv/bin/python -m doctest session.txt)
echo "$count block(s) ran as shown"
