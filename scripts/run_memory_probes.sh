#!/bin/sh
# Time and peak memory of `informula run` on large and hostile data files, each run under a 4 GiB
# address-space cap as a small machine would give it. Prints one line per probe: seconds, peak resident
# MiB, exit code, and the first line of what the run wrote on standard error. The rows are written as CSV,
# which holds nothing back; the table form holds every cell for its widths, and csv_formula_table shows
# what that adds.
#
#   scripts/run_memory_probes.sh [INFORMULA] [WORK_DIR]
#
# The data files (about 250 MB in all) are written once into WORK_DIR (default: a folder in /tmp) and kept
# for the next run. Needs python3 and GNU time (/usr/bin/time).
set -u
BIN=${1:-build/bin/informula}
DIR=${2:-/tmp/informula_memory_probes}
LIMIT_KIB=4194304
TIMEOUT=${PROBE_TIMEOUT:-300}
mkdir -p "$DIR"
python3 - "$DIR" <<'PY'
import os, sys
d = sys.argv[1]
def make(name, write):
    path = os.path.join(d, name)
    if not os.path.exists(path):
        with open(path + '.part', 'w') as f:
            write(f)
        os.rename(path + '.part', path)
# 10,000,000 one-digit rows, the digit changing every 1,000 rows.
make('digits.csv', lambda f: (f.write('A\n'), f.write(''.join('%d\n' % (i // 1000 % 10) for i in range(10_000_000)))))
def array(f):
    f.write('[')
    size, i = 1, 0
    while True:
        s = '{"A":%d,"B":"x"}' % (i % 10)
        if size + len(s) + 2 > 64 << 20:
            break
        f.write(s if i == 0 else ',' + s)
        size += len(s) + 1
        i += 1
    f.write(']')
make('array.json', array)
make('lines.jsonl', lambda f: f.write(''.join('{"A":%d}\n' % (i % 10) for i in range(10_000_000))))
def wide(f):
    f.write(','.join('C%d' % k for k in range(1_000_000)) + '\n')
    row = ','.join('1' for _ in range(1_000_000)) + '\n'
    for _ in range(10):
        f.write(row)
make('wide.csv', wide)
def many(f):
    n = size = 0
    while size < 16_000_000:
        line = 'F%d=A+%d\n' % (n, n)
        f.write(line)
        size += len(line)
        n += 1
make('many_formulas.txt', many)
make('huge_formula.txt', lambda f: f.write('X=' + '+'.join(['A'] * 8_000_000) + '\n'))
make('small.csv', lambda f: f.write('A\n1\n2\n3\n'))
make('group.json', lambda f: f.write('{"data": {"path": "digits.csv"}, "groups": [{"name": "G", "key": "A"}], '
                                     '"detail": {"X": "A"}, "groupFooter": {"G": {"T": "Sum(A)"}}}'))
make('engine_sum.json', lambda f: f.write('{"data": {"path": "digits.csv"}, "detail": {"S": "Sum(A * RecNo())"}}'))
PY

probe() {
    name=$1
    shift
    err="$DIR/$name.err"
    stats="$DIR/$name.time"
    (ulimit -v $LIMIT_KIB; /usr/bin/time -v -o "$stats" timeout "$TIMEOUT" "$BIN" run -q ${FORMAT:---format csv} "$@" >/dev/null 2>"$err")
    code=$(sed -n 's/.*Exit status: //p' "$stats")
    grep -q "Command terminated by signal" "$stats" && code="signal $(sed -n 's/.*terminated by signal //p' "$stats")"
    [ "$code" = 124 ] && code="timeout ${TIMEOUT}s"
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$stats")
    rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$stats")
    printf '%-22s %10s %8d MiB  exit %-12s %s\n' "$name" "$wall" $((rss / 1024)) "$code" "$(head -c 160 "$err" | head -n 1)"
}

cd "$DIR" || exit 1
printf '%-22s %10s %12s  %-17s %s\n' probe time "peak RSS" exit message
probe csv_formula --data digits.csv --formula X=A
FORMAT="--format table" probe csv_formula_table --data digits.csv --formula X=A
probe csv_group_flag --data digits.csv --formula X=A --group A
probe csv_group_report --report group.json
probe csv_engine_sum --report engine_sum.json
probe json_array --data array.json --formula X=A
probe json_lines --data lines.jsonl --formula X=A
probe csv_wide --data wide.csv --formula X=C1
probe formulas_many --data small.csv --formulas many_formulas.txt
probe formulas_huge --data small.csv --formulas huge_formula.txt
