#!/usr/bin/env python3
"""informula.dask beside Report.run, in the same run.

    PYTHONPATH=build/python python3 bench/dask_peers.py [--rows 2000000] [--partitions 16]

One report (a group, a running total in the detail and in the group's footer, RecNo and Previous) over
--rows generated records: Report.run on one machine, then informula.dask.run on a distributed LocalCluster
of one and of two worker processes, the result computed into one DataFrame on the client, and written as
CSV files a partition each by the workers. Each figure is the best of --runs; the scan's share is the time
of phases 1-2 (the summaries and their combination) in the computed run.
Prints a Markdown table.
"""
import argparse
import os
import sys

import dask.dataframe as dd
import distributed
import pandas

import informula
import informula.dask

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from python_peers import best  # noqa: E402
from report_peers import write_data  # noqa: E402  (the same generated records)

DEFINITION = {
    "groups": [{"name": "FAMILIA", "key": "FAMILIA"}],
    "detail": {"R": "RecNo()", "A": "IIF(CANTIDAD > 10, PRECIO, 0)", "C": "Sum(PRECIO)", "P": "Previous(PRECIO)"},
    "groupFooter": {"FAMILIA": {"T": "Sum(PRECIO * CANTIDAD)"}},
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rows", type=int, default=2_000_000)
    parser.add_argument("--partitions", type=int, default=16)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    csv = f"/tmp/informula-dask-{args.rows}.csv"
    if not os.path.exists(csv):
        write_data(csv, args.rows)
    frame = pandas.read_csv(csv)
    one = best(args.runs, lambda: informula.Report(DEFINITION).run(frame))
    print("| run | rows/s, into a DataFrame | rows/s, written as CSV | scan (phases 1-2) |")
    print("| --- | ---: | ---: | ---: |")
    out = "/tmp/informula-dask-out"
    os.makedirs(out, exist_ok=True)
    written = best(args.runs, lambda: informula.Report(DEFINITION).run(frame).to_csv(f"{out}/one.csv", index=False))
    print(f"| `Report.run`, one machine | {args.rows / one:,.0f} | {args.rows / written:,.0f} | |")
    for workers in (1, 2):
        with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                      dashboard_address=None) as cluster, distributed.Client(cluster):
            ddf = dd.from_pandas(frame, npartitions=args.partitions).persist()
            scan = best(args.runs, lambda: informula.dask.run(DEFINITION, ddf))
            whole = best(args.runs, lambda: informula.dask.run(DEFINITION, ddf).compute())
            files = best(args.runs, lambda: informula.dask.write(informula.dask.run(DEFINITION, ddf),
                                                                 f"{out}/rows-*.csv"))
            print(f"| `informula.dask.run`, {workers} worker{'s' if workers > 1 else ''}, "
                  f"{args.partitions} partitions | {args.rows / whole:,.0f} | {args.rows / files:,.0f} | "
                  f"{scan / whole:.0%} |")


if __name__ == "__main__":
    main()
