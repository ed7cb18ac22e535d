"""Reports past one machine: a report walked over a Dask DataFrame as a parallel scan.

    >>> import dask.dataframe as dd, informula.dask
    >>> rows = informula.dask.run(definition, dd.read_csv("sales-*.csv"))  # partitions in report order
    >>> informula.dask.write(rows, "out/rows-*.csv")                       # or rows.compute()

A walk keeps state (the records before and after, running totals, pages, groups and their pages and
totals), and every piece of it is a prefix over the records before. So each partition is summarised on
the workers (its records, the groups at its edges, each running total's share of each record), the
summaries are combined in partition order here (where each partition starts: its first record's index,
its pages, the records beside it, the groups open across its edges, the running totals), and each
partition is then walked on the workers from its start. The band rows are those Report.run gives over all
the records, partition by partition, indexed as they are, every column of objects.

A definition with a Sum over more than the record's own fields (Sum(A * RecNo())) reads every earlier
row: it is refused before any work, with a ValueError naming the formula.
"""

import functools
import json
import os
from typing import Any, List, Mapping, Union

import dask
import dask.dataframe
import pandas

from . import Report, _column, _Report

__all__ = ["run", "write"]


def run(definition: Union[Mapping[str, Any], str, os.PathLike], ddf: "dask.dataframe.DataFrame",
        progress: bool = False) -> "dask.dataframe.DataFrame":
    """The band rows of the report over `ddf` (a Dask DataFrame whose partitions are in report order), as
    a Dask DataFrame. The summaries and their combination are made now (with Dask's progress bar when
    `progress`); the walks of the partitions run when the result is computed."""
    spec = _portable(definition)
    report = _report_of(spec)
    refusal = report.partition_refusal()
    if refusal:
        raise ValueError(refusal)
    parts = ddf.to_delayed()
    # Phases 0 and 1 in one graph, so that a partition read from files is read once for both.
    edges = [dask.delayed(_edges)(p) for p in parts]
    placed = dask.delayed(_place)(edges)
    summaries = [dask.delayed(_summarize)(spec, p, k, placed) for k, p in enumerate(parts)]
    placed, *summaries = _compute([placed, *summaries], progress)
    plans = report.plan_partitions(summaries)  # (start, first band row, band rows) each
    empty = pandas.DataFrame({name: pandas.Series([], dtype=kind) for name, kind in ddf.dtypes.items()})
    names = list(Report(spec).run(empty).columns)  # the output's columns, as one machine's run has them
    meta = pandas.DataFrame({name: pandas.Series([], dtype=object) for name in names})
    _, _, before, after = placed
    walks = [dask.delayed(_walk)(spec, p, k, plans[k], before[k], after[k], names) for k, p in enumerate(parts)]
    return dask.dataframe.from_delayed(walks, meta=meta, verify_meta=False)


def write(rows: "dask.dataframe.DataFrame", path: str, format: str = "csv", progress: bool = False) -> List[str]:
    """Writes the band rows of run() to files, one per partition: `path` holds a "*" that becomes the
    partition's number ("out/rows-*.csv"). format: "csv" or "jsonl" (JSON Lines, decimals as JSON numbers
    with their places, dates as ISO texts, missing cells left out). Returns the paths written."""
    if "*" not in path:
        raise ValueError("the path needs a '*' for the partition's number")
    if format not in ("csv", "jsonl"):
        raise ValueError(f"format: expected 'csv' or 'jsonl', not {format!r}")
    parts = rows.to_delayed()
    width = len(str(max(len(parts) - 1, 0)))
    paths = [path.replace("*", str(k).zfill(width)) for k in range(len(parts))]
    _compute([dask.delayed(_write_part)(p, target, format) for p, target in zip(parts, paths)], progress)
    return paths


def _portable(definition):
    """The definition as a dict, to be sent to the workers (a path is read here: workers need no files)."""
    if isinstance(definition, (str, os.PathLike)):
        with open(definition, encoding="utf-8") as f:
            return json.load(f)
    return dict(definition)


@functools.lru_cache(maxsize=8)
def _report_by_text(text):
    return _Report.from_dict(json.loads(text))


def _report_of(spec):
    return _report_by_text(json.dumps(spec))  # in its own order: the columns come in it


def _compute(tasks, progress):
    if not progress:
        return list(dask.compute(*tasks))
    try:
        from distributed import get_client, progress as show
        client = get_client()
    except (ImportError, ValueError):
        from dask.diagnostics import ProgressBar
        with ProgressBar():
            return list(dask.compute(*tasks))
    futures = client.compute(tasks)
    show(futures)
    return client.gather(futures)


def _columns(frame):
    return [(str(name),) + _column(frame[name]) for name in frame.columns]


def _in_partition(k, fn, *args):
    """Runs fn, an exception raised naming the partition."""
    try:
        return fn(*args)
    except Exception as e:
        try:
            failure = type(e)(f"partition {k}: {e}")
        except Exception:
            failure = RuntimeError(f"partition {k}: {e}")
        raise failure from e


def _edges(frame):
    """Phase 0: the partition's record count, its first record and its last (one-row frames' columns)."""
    if len(frame) == 0:
        return 0, None, None
    return len(frame), _columns(frame.iloc[[0]]), _columns(frame.iloc[[-1]])


def _place(edges):
    """Where each partition stands: its first record's index, the report's records, and the records
    beside it (the last record of the partitions before, the first of those after)."""
    counts = [count for count, _, _ in edges]
    offsets = [sum(counts[:k]) for k in range(len(counts))]
    before, after = [], [None] * len(edges)
    last = None
    for count, first_row, last_row in edges:
        before.append(last)
        if count:
            last = last_row
    first = None
    for k in range(len(edges) - 1, -1, -1):
        after[k] = first
        if edges[k][0]:
            first = edges[k][1]
    return offsets, sum(counts), before, after


def _summarize(spec, frame, k, placed):
    offsets, total, before, after = placed
    return _in_partition(k, lambda: _report_of(spec).summarize_partition(
        _columns(frame), len(frame), offsets[k], total, before[k], after[k]))


def _walk(spec, frame, k, plan, before, after, names):
    start, first_row, rows = plan

    def walk():
        got, data = _report_of(spec).walk_partition(_columns(frame), len(frame), start, before, after)
        cells = dict(zip(got, data))
        # Indexed as the rows of one machine's run are: each partition's go on from the last's.
        index = pandas.RangeIndex(first_row, first_row + rows)
        return pandas.DataFrame({name: pandas.Series(cells[name], dtype=object, index=index) for name in names})
    return _in_partition(k, walk)


def _json_cell(value):
    if hasattr(value, "as_tuple"):  # decimal.Decimal: a JSON number, places kept
        return str(value)
    if hasattr(value, "isoformat"):
        return json.dumps(value.isoformat())
    return json.dumps(value, ensure_ascii=False)


def _write_part(frame, target, format):
    if format == "csv":
        frame.to_csv(target, index=False)
        return target
    with open(target, "w", encoding="utf-8") as out:
        for row in frame.itertuples(index=False, name=None):
            cells = [f"{json.dumps(str(name), ensure_ascii=False)}: {_json_cell(value)}"
                     for name, value in zip(frame.columns, row) if value is not None and value == value]
            out.write("{" + ", ".join(cells) + "}\n")
    return target
