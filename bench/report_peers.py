#!/usr/bin/env python3
"""`informula run` beside gawk and sqlite3 doing the same row work on one generated CSV file.

    python3 bench/report_peers.py --rows 1000000 [--informula PATH] [--runs 3]

Two workloads over the same records, each written as CSV to /dev/null:
  state-free  A=IIF(CANTIDAD > 10, PRECIO, 0), B=Upper(FAMILIA), C=Sum(PRECIO) (a running total)
  report      the same, and R=RecNo(), G=GroupChanged(FAMILIA), P=Previous(PRECIO)

Before timing, every tool's output is compared with gawk's, row by row, so the work really is the same.
Each tool then runs --runs times, the tools interleaved within each round so that they share the machine's
noise; a figure is the best of its runs (CPU and wall taken separately). CPU is user+sys of the child
process, from wait4(2). Prints a Markdown table; exits 1 if the outputs disagree, 2 if a tool is missing.
"""

import argparse
import csv
import os
import platform
import resource
import shutil
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FAMILIES = ("Fruta", "Verdura", "Carne", "Pescado", "Lacteo")
# Every child runs in the C locale: the data are ASCII, and gawk's toupper is then a byte table lookup.
CHILD_ENV = dict(os.environ, LC_ALL="C")
# gawk and sqlite3 add prices in binary floating point; the running total may then differ from the
# decimal one in the last printed place.
NUMBER_TOLERANCE = 0.0101


def write_data(path, rows):
    """Four columns as a sales query brings them: prices with two places, five families in sorted runs,
    quantities 1-50 (the generator of bench/bench_report_run.cpp, so the files are byte for byte alike)."""
    seed = 42
    mask = (1 << 64) - 1
    with open(path, "w", newline="", encoding="ascii") as out:
        out.write("ID,FAMILIA,PRECIO,CANTIDAD\n")
        chunk = []
        for n in range(1, rows + 1):
            seed = (seed * 6364136223846793005 + 1442695040888963407) & mask
            cents = (seed >> 33) % 99999 + 1
            chunk.append(f"{n},{FAMILIES[(n - 1) * 5 // rows]},{cents // 100}.{cents % 100:02d},"
                         f"{(seed >> 20) % 50 + 1}\n")
            if len(chunk) == 65536:
                out.write("".join(chunk))
                chunk.clear()
        out.write("".join(chunk))


class Workload:
    """One row workload, written once for each tool."""

    def __init__(self, name, formulas, gawk_body, sql_columns):
        self.name = name
        self.columns = [f.split("=", 1)[0] for f in formulas]
        self.formulas = formulas
        header = ",".join(self.columns)
        self.gawk = ('BEGIN { FS = ","; OFS = "," } NR == 1 { print "' + header + '"; next } { '
                     + gawk_body + " }")
        self.sql_select = ("SELECT " + ", ".join(sql_columns) + " FROM t WINDOW w AS (ORDER BY rowid);")


WORKLOADS = [
    Workload(
        "state-free",
        ["A=IIF(CANTIDAD > 10, PRECIO, 0)", "B=Upper(FAMILIA)", "C=Sum(PRECIO)"],
        'a = ($4 > 10) ? $3 : 0; s += $3; printf "%s,%s,%.2f\\n", a, toupper($2), s',
        ["CASE WHEN CANTIDAD > 10 THEN PRECIO ELSE 0 END AS A", "upper(FAMILIA) AS B",
         "printf('%.2f', sum(PRECIO) OVER w) AS C"],
    ),
    Workload(
        "report",
        ["A=IIF(CANTIDAD > 10, PRECIO, 0)", "B=Upper(FAMILIA)", "C=Sum(PRECIO)", "R=RecNo()",
         "G=GroupChanged(FAMILIA)", "P=Previous(PRECIO)"],
        'a = ($4 > 10) ? $3 : 0; s += $3; g = ($2 != pf) ? "true" : "false"; '
        'printf "%s,%s,%.2f,%d,%s,%s\\n", a, toupper($2), s, NR - 1, g, pp; pf = $2; pp = $3',
        ["CASE WHEN CANTIDAD > 10 THEN PRECIO ELSE 0 END AS A", "upper(FAMILIA) AS B",
         "printf('%.2f', sum(PRECIO) OVER w) AS C", "row_number() OVER w AS R",
         "CASE WHEN lag(FAMILIA) OVER w IS FAMILIA THEN 'false' ELSE 'true' END AS G",
         "lag(PRECIO) OVER w AS P"],
    ),
]

SQL_IMPORT = (".mode csv\n.headers on\n"
              "CREATE TABLE t(ID INTEGER, FAMILIA TEXT, PRECIO REAL, CANTIDAD INTEGER);\n"
              ".import --csv --skip 1 '{data}' t\n")


class Command:
    """A command line, with a file as its standard input when it reads a script from there."""

    def __init__(self, tool, argv, stdin_path=None):
        self.tool, self.argv, self.stdin_path = tool, argv, stdin_path


def commands(workload, data, informula, workdir):
    """The tools doing `workload` over `data`; for scale, each tool's reading alone comes along: informula
    with a single constant formula, sqlite3's import without the query."""
    scripts = {}
    for key, select in (("query", workload.sql_select), ("import", "")):
        path = os.path.join(workdir, f"{workload.name}-{key}.sql")
        with open(path, "w", encoding="ascii") as f:
            f.write(SQL_IMPORT.format(data=data) + select + "\n")
        scripts[key] = path
    base = [informula, "run", "--data", data, "--format", "csv"]
    run = base + [arg for formula in workload.formulas for arg in ("--formula", formula)]
    return [
        Command("informula", run),
        Command("informula (read, X=1)", base + ["--formula", "X=1"]),
        Command("gawk", ["gawk", workload.gawk, data]),
        Command("sqlite3", ["sqlite3", "-batch", ":memory:"], scripts["query"]),
        Command("sqlite3 (import alone)", ["sqlite3", "-batch", ":memory:"], scripts["import"]),
    ]


def measure(command, out_path=os.devnull):
    """Runs `command` once: (user+sys CPU seconds, wall seconds, peak resident MiB) of the child process."""
    stdin = open(command.stdin_path, "rb") if command.stdin_path else subprocess.DEVNULL
    try:
        with open(out_path, "wb") as out, tempfile.TemporaryFile() as err:
            start = time.perf_counter()
            child = subprocess.Popen(command.argv, stdin=stdin, stdout=out, stderr=err, env=CHILD_ENV)
            _, status, usage = os.wait4(child.pid, 0)
            wall = time.perf_counter() - start
            child.returncode = os.waitstatus_to_exitcode(status)
            if child.returncode != 0:
                err.seek(0)
                sys.exit(f"report_peers: {command.tool} failed (exit {child.returncode}): "
                         f"{err.read().decode(errors='replace').strip()}")
    finally:
        if command.stdin_path:
            stdin.close()
    return usage.ru_utime + usage.ru_stime, wall, usage.ru_maxrss / 1024


def fields_agree(left, right):
    if left == right:
        return True
    try:
        return abs(float(left) - float(right)) <= NUMBER_TOLERANCE
    except ValueError:
        return False


def compare_outputs(workload, reference_path, other_path, other_tool):
    """Every row of `other_tool`'s output against gawk's: (rows compared, first disagreements)."""
    problems = []
    with open(reference_path, newline="") as a, open(other_path, newline="") as b:
        ref_rows, other_rows = csv.reader(a), csv.reader(b)
        ref_header, other_header = next(ref_rows, None), next(other_rows, None)
        if [h.upper() for h in other_header or []] != workload.columns:
            problems.append(f"{other_tool} header {other_header}, expected {workload.columns}")
        count = 0
        sentinel = object()
        while len(problems) < 5:
            ref, other = next(ref_rows, sentinel), next(other_rows, sentinel)
            if ref is sentinel or other is sentinel:
                if ref is not other:
                    problems.append(f"{other_tool} has {'more' if ref is sentinel else 'fewer'} rows than gawk")
                break
            count += 1
            if len(ref) != len(other) or not all(fields_agree(x, y) for x, y in zip(ref, other)):
                problems.append(f"row {count}: gawk {ref}, {other_tool} {other}")
    return count, problems


def spot_rows(path, indexes):
    wanted, found = set(indexes), {}
    with open(path, newline="") as f:
        rows = csv.reader(f)
        next(rows, None)
        for i, row in enumerate(rows):
            if i in wanted:
                found[i] = row
    return found


def check(workload, data, informula, workdir, rows):
    """Runs each tool once into a file and holds its rows against gawk's; exits 1 if any disagree."""
    tools = {c.tool: c for c in commands(workload, data, informula, workdir)}
    paths = {}
    for tool in ("gawk", "informula", "sqlite3"):
        paths[tool] = os.path.join(workdir, f"{workload.name}-{tool}.csv")
        measure(tools[tool], paths[tool])
    failed = False
    lines = []
    for tool in ("informula", "sqlite3"):
        count, problems = compare_outputs(workload, paths["gawk"], paths[tool], tool)
        if problems:
            failed = True
            lines += [f"- {workload.name}: {p}" for p in problems]
        else:
            lines.append(f"- {workload.name}: {tool} and gawk agree on all {count} rows "
                         f"(numbers within {NUMBER_TOLERANCE:g})")
    # A few rows printed side by side: the first, each change of family, the last.
    indexes = sorted({0, 1} | {k * rows // 5 for k in range(1, 5)} | {rows - 1})
    spots = {tool: spot_rows(paths[tool], indexes) for tool in paths}
    lines.append(f"\n  | row | tool | {' | '.join(workload.columns)} |")
    lines.append(f"  | --- | --- |{' --- |' * len(workload.columns)}")
    for i in indexes[:4] + indexes[-1:]:
        for tool in ("informula", "gawk", "sqlite3"):
            lines.append(f"  | {i + 1} | {tool} | {' | '.join(spots[tool].get(i, ['?']))} |")
    for path in paths.values():
        os.remove(path)
    return failed, lines


def version(argv):
    try:
        out = subprocess.run(argv, capture_output=True, text=True, check=False).stdout
        return out.splitlines()[0].strip() if out else "?"
    except OSError:
        return "?"


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "?"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rows", type=int, default=1_000_000, help="records in the data file")
    parser.add_argument("--informula", default=os.path.join(REPO, "build", "bin", "informula"),
                        help="the tool to measure (default: build/bin/informula)")
    parser.add_argument("--runs", type=int, default=3, help="runs of each tool; the best is shown")
    args = parser.parse_args()
    if args.rows < 10 or args.runs < 1:
        parser.error("--rows must be at least 10 and --runs at least 1")
    informula = os.path.abspath(args.informula)
    if not os.access(informula, os.X_OK):
        sys.stderr.write(f"report_peers: no informula at {informula}: build it (make build) or pass --informula\n")
        return 2
    missing = [t for t in ("gawk", "sqlite3") if shutil.which(t) is None]
    if missing:
        sys.stderr.write(f"report_peers: {' and '.join(missing)} missing: "
                         "INFORMULA_WITH_PEERS=1 ./scripts/install-deps installs them\n")
        return 2

    with tempfile.TemporaryDirectory(prefix="informula_peers_") as workdir:
        data = os.path.join(workdir, f"data_{args.rows}.csv")
        write_data(data, args.rows)

        notes, failed = [], False
        for workload in WORKLOADS:
            bad, lines = check(workload, data, informula, workdir, args.rows)
            failed |= bad
            notes += lines
        if failed:
            print("\n".join(notes))
            sys.stderr.write("report_peers: the outputs disagree; no figures\n")
            return 1

        best = {}  # (workload, tool) -> [cpu, wall, peak MiB]
        for _ in range(args.runs):
            for workload in WORKLOADS:
                for command in commands(workload, data, informula, workdir):
                    figures = measure(command)
                    entry = best.setdefault((workload.name, command.tool), list(figures))
                    entry[:] = [min(a, b) for a, b in zip(entry, figures)]

    print(f"## `informula run` beside gawk and sqlite3, {args.rows:,} CSV rows\n")
    print(f"Best of {args.runs} runs each, the tools interleaved in each round; CPU = user+sys of the process. "
          f"{cpu_model()}, {os.cpu_count()} CPUs; {version([informula, '--version'])}, "
          f"{version(['gawk', '--version']).split(',')[0]}, sqlite3 {version(['sqlite3', '--version']).split()[0]}.\n")
    # A child's peak resident size counts the launcher's memory it was forked from: below that, it is unknown.
    floor = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
    print("| workload | tool | CPU s | wall s | CPU × gawk | wall × gawk | rows/s (CPU) | peak MiB |")
    print("| --- | --- | ---: | ---: | ---: | ---: | ---: | ---: |")
    for workload in WORKLOADS:
        gawk_cpu, gawk_wall, _ = best[(workload.name, "gawk")]
        for tool in ("informula", "informula (read, X=1)", "gawk", "sqlite3", "sqlite3 (import alone)"):
            cpu, wall, peak = best[(workload.name, tool)]
            print(f"| {workload.name} | {tool} | {cpu:.3f} | {wall:.3f} | {cpu / gawk_cpu:.2f} | "
                  f"{wall / gawk_wall:.2f} | {args.rows / cpu if cpu else float('inf'):,.0f} | "
                  f"{f'≤ {floor:,.0f}' if peak <= floor + 1 else f'{peak:,.0f}'} |")
    print("\nOutputs, checked before timing:\n")
    print("\n".join(notes))
    print("""
What differs in the row work:
- gawk splits on commas with no CSV quoting rules, keeps each field as text-or-number without types,
  adds prices in binary floating point and prints the total with %.2f; nothing is parsed or compiled per
  formula, and there is no record state beyond two variables.
- sqlite3 imports the file into a typed in-memory table first (its import alone is shown for scale, as
  is informula's reading with one constant formula),
  then runs one query whose window functions give the running total, the row number and the previous row.
- informula reads the whole CSV by its quoting rules into typed records (prices as numbers that keep
  their two places, quantities as whole numbers, families as text) before the walk, evaluates each
  formula through its engine (values with kinds, the running Sum carried from record to record), sets
  the record state (number, previous and next records, group keys) for the record functions, and
  quotes its CSV output where needed.""")
    return 0


if __name__ == "__main__":
    sys.exit(main())
