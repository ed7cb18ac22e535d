#!/usr/bin/env python3
"""The Python module beside Python's own work and beside `informula run`, in the same run.

    PYTHONPATH=build/python python3 bench/python_peers.py [--informula build/bin/informula] [--rows 1000000]

1. Per record: Evaluator.evaluate of IIF(FAMILIA == 'A', PRECIO, 0) against a dict of 20 fields, beside
   eval() of the same expression compiled by Python (PRECIO if FAMILIA == 'A' else 0) against the same dict.
2. A Report over a DataFrame of --rows rows (the records of bench/report_peers.py), in rows per second
   (the frame's conversion in and the band rows' DataFrame out included), beside `informula run` over the
   same data as CSV written to /dev/null.
Each figure is the best of --runs, the two sides interleaved. Prints a Markdown table.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time
from decimal import Decimal

import pandas

import informula

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from report_peers import write_data  # noqa: E402  (the same generated records)

FORMULAS = {"A": "IIF(CANTIDAD > 10, PRECIO, 0)", "B": "Upper(FAMILIA)", "C": "Sum(PRECIO)"}


def best(runs, fn):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        fn()
        times.append(time.perf_counter() - start)
    return min(times)


def per_record(runs, records=200_000):
    ev = informula.Evaluator()
    fields = {f"CAMPO{k}": k for k in range(18)}
    rows = [dict(fields, FAMILIA="AB"[n % 2], PRECIO=Decimal(n % 1000) / 100) for n in range(1000)]
    rows = (rows * (records // len(rows)))[:records]
    formula = "IIF(FAMILIA == 'A', PRECIO, 0)"
    code = compile("PRECIO if FAMILIA == 'A' else 0", "<expression>", "eval")
    assert [ev.evaluate(formula, r) for r in rows[:10]] == [eval(code, {}, r) for r in rows[:10]]
    ours = theirs = float("inf")
    for _ in range(runs):
        ours = min(ours, best(1, lambda: [ev.evaluate(formula, r) for r in rows]))
        theirs = min(theirs, best(1, lambda: [eval(code, {}, r) for r in rows]))
    return ours / records * 1e9, theirs / records * 1e9


def report(runs, rows, binary):
    with tempfile.TemporaryDirectory() as tmp:
        csv = os.path.join(tmp, "data.csv")
        write_data(csv, rows)
        frame = pandas.read_csv(csv)  # as a pandas user has it: PRECIO a float64 column
        definition = {"detail": FORMULAS}
        command = [binary, "run", "--data", csv, "--format", "csv", "-o", os.devnull, "--quiet"]
        for name, formula in FORMULAS.items():
            command += ["--formula", f"{name}={formula}"]
        rep = informula.Report(definition)
        ours = theirs = float("inf")
        for _ in range(runs):
            ours = min(ours, best(1, lambda: rep.run(frame)))
            theirs = min(theirs, best(1, lambda: subprocess.run(command, check=True)))
        return rows / ours, rows / theirs


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--informula", default="build/bin/informula")
    parser.add_argument("--rows", type=int, default=1_000_000)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    ours, theirs = per_record(args.runs)
    print("| work | informula | Python's own | ratio |")
    print("| --- | ---: | ---: | ---: |")
    print(f"| `Evaluator.evaluate` of `IIF(FAMILIA == 'A', PRECIO, 0)`, 20 fields, ns per record | "
          f"{ours:,.0f} | {theirs:,.0f} (`eval` of the compiled expression) | {ours / theirs:.2f} |")
    ours, theirs = report(args.runs, args.rows, args.informula)
    print(f"| `Report.run` over a {args.rows:,}-row DataFrame, rows/s | {ours:,.0f} | "
          f"{theirs:,.0f} (`informula run` on the CSV) | {theirs / ours:.2f} |")


if __name__ == "__main__":
    main()
