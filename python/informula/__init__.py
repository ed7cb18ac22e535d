"""informula from Python: the formula engine, its function library, barcodes and report runs.

    >>> import informula
    >>> informula.Evaluator().evaluate("IIF(PRECIO > 10, 'caro', 'barato')", {"PRECIO": 12})
    'caro'

Values cross as None, bool, int, decimal.Decimal (places kept), str, datetime.date, datetime.datetime,
list, tuple and dict; a float becomes a decimal of the places its shortest spelling shows.
"""

import os

from ._informula import (Barcode, BarcodeError, Evaluator, FormulaError, Plan, _Report, barcode, call)

__all__ = ["Barcode", "BarcodeError", "Evaluator", "FormulaError", "Plan", "Report", "barcode", "call"]


class Report:
    """A report definition (a dict, or the path of its JSON file) run over records.

    run(records) takes a list (or any iterable) of dicts, or a pandas DataFrame, or None for the data file
    the definition names; it answers the band rows as a list of dicts, or as a DataFrame when given one.
    A report with groups or a summary marks each row with its "band" (and "group").
    """

    def __init__(self, definition):
        if isinstance(definition, (str, os.PathLike)):
            self._report = _Report.from_file(os.fspath(definition))
        else:
            self._report = _Report.from_dict(definition)

    def run(self, records=None):
        """The band rows of the report over `records`."""
        if records is None:
            return self._report.run_own_data()
        if _is_data_frame(records):
            return _run_data_frame(self._report, records)
        return self._report.run_records(records)

    def __repr__(self):
        return "<informula.Report>"


def _is_data_frame(records):
    return type(records).__name__ == "DataFrame" and hasattr(records, "dtypes")


def _column(series):
    """A DataFrame column in the form the module reads fastest: (kind, data)."""
    import numpy
    kind = series.dtype.kind
    if kind in "iu" and not series.isna().any():
        return "int", series.to_numpy(dtype=numpy.int64)
    if kind == "f":
        return "float", series.to_numpy(dtype=numpy.float64)
    if kind == "b":
        return "bool", series.to_numpy(dtype=bool)
    if kind == "M" and getattr(series.dtype, "tz", None) is None:
        return "datetime", series.to_numpy(dtype="datetime64[ms]").view(numpy.int64)
    # Missing cells (None, NaN, NaT) are read as nil by the module itself.
    return "object", series.tolist()


def _run_data_frame(report, frame):
    import pandas
    columns = [(str(name),) + _column(frame[name]) for name in frame.columns]
    names, data = report.run_columns(columns, len(frame))
    # A column of whole numbers comes as an int64 array; any other as an object array of its cells.
    return pandas.DataFrame(dict(zip(names, data)), columns=names, copy=False)
