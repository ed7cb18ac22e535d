"""Reports from Python: a DataFrame's run equals `informula run` over the same data as CSV."""
import datetime
import json
import os
import subprocess
from decimal import Decimal

import pandas
import pytest

import informula

INFORMULA = os.environ["INFORMULA_BIN"]

DEFINITION = {
    "groups": [{"name": "FAMILIA", "key": "FAMILIA"}],
    "variables": {"IVA": "1.21"},
    "detail": {"N": "RecNo()", "IMPORTE": "PRECIO * CANTIDAD", "CON_IVA": "Round(PRECIO * VAR.IVA, 2)",
               "ALTA": "DToC(ALTA)", "ACUM": "Sum(PRECIO)", "ANTES": "Previous(NOMBRE)"},
    "groupFooter": {"FAMILIA": {"TOTAL": "Sum(PRECIO * CANTIDAD)", "ULTIMO": "NOMBRE"}},
    "summary": {"TOTAL": "Sum(PRECIO * CANTIDAD)", "NOMBRES": "Upper(NOMBRE)"},
}


def frame(rows=300):
    return pandas.DataFrame({
        "FAMILIA": [["Fruta", "Verdura", "Carne"][n * 3 // rows] for n in range(rows)],
        "NOMBRE": [f"artículo {n}" for n in range(rows)],
        "PRECIO": [round(0.05 * (n % 97) + 1, 2) for n in range(rows)],
        "CANTIDAD": [n % 13 for n in range(rows)],
        "ALTA": pandas.to_datetime([datetime.date(2026, 1, 1) + datetime.timedelta(days=n) for n in range(rows)]),
    })


def informula_run(definition, csv_path, tmp_path):
    path = tmp_path / "report.json"
    path.write_text(json.dumps(dict(definition, data={"path": str(csv_path)})), encoding="utf-8")
    out = subprocess.run([INFORMULA, "run", "--report", str(path), "--format", "json"], check=True,
                         capture_output=True, text=True).stdout
    return path, [json.loads(line, parse_float=Decimal) for line in out.splitlines()]


# No groups: the walk holds only the records around the current one, while the frame's next records are
# made on a thread of their own; enough rows for many batches and tables filled again.
STREAMED = {"detail": {"N": "RecNo()", "A": "IIF(CANTIDAD > 10, PRECIO, 0)", "B": "Upper(NOMBRE)",
                       "C": "Sum(PRECIO)", "ANTES": "Previous(NOMBRE)"}}


@pytest.mark.parametrize("definition, rows", [(DEFINITION, 300), (STREAMED, 30_000)])
def test_a_data_frame_runs_as_its_csv_runs(tmp_path, definition, rows):
    DEFINITION = definition  # noqa: N806  (the test's definition)
    data = frame(rows)
    csv_path = tmp_path / "data.csv"
    data.to_csv(csv_path, index=False)
    path, expected = informula_run(DEFINITION, csv_path, tmp_path)
    report = informula.Report(DEFINITION)

    got = report.run(data)
    assert isinstance(got, pandas.DataFrame) and len(got) == len(expected)
    # A frame's row has every band's columns: those of other bands are empty.
    rows = [{k: v for k, v in row.items() if v is not None and v == v} for row in got.to_dict("records")]
    assert rows == [{k: v for k, v in row.items() if v is not None} for row in expected]

    records = report.run(data.to_dict("records"))
    assert records == informula.Report(str(path)).run()  # the definition's own data, read as the tool reads it
    assert records == expected
    if "ALTA" in DEFINITION["detail"]:
        assert records[0]["ALTA"] == "01/01/2026"


@pytest.mark.parametrize("definition", [
    {"summary": {"T": "Sum(A)", "U": "Upper(B)"}},  # fewer band rows than records
    {"groups": [{"name": "B", "key": "B"}], "detail": {"A": "A", "D": "A / 4"},  # more, and whole numbers
     "groupFooter": {"B": {"T": "Sum(A)", "K": "B"}}},                         # that become objects
])
def test_a_frame_of_more_or_fewer_band_rows_than_records(definition):
    data = pandas.DataFrame({"A": range(1, 41), "B": ["x", "y", "y", "z"] * 10})
    report = informula.Report(definition)
    got = report.run(data).to_dict("records")
    expected = report.run(data.to_dict("records"))
    assert [{k: v for k, v in row.items() if v is not None} for row in got] == expected


def test_missing_cells_of_a_frame_are_nil():
    data = pandas.DataFrame({"X": ["a", None, float("nan"), pandas.NA, pandas.NaT],
                             "N": pandas.array([1, None, 3, None, 5], dtype="Int64")})
    got = informula.Report({"detail": {"X": "X", "N": "N", "VACIO": "Empty(X)"}}).run(data)
    assert got["X"].tolist()[0] == "a" and all(v is None for v in got["X"].tolist()[1:])
    assert got["N"].tolist()[::2] == [1, 3, 5] and all(v is None for v in got["N"].tolist()[1::2])
    assert got["VACIO"].tolist() == [False, True, True, True, True]


def test_records_of_any_iterable_and_a_bad_definition():
    report = informula.Report({"detail": {"DOBLE": "X * 2"}})
    assert report.run({"X": n} for n in range(3)) == [{"DOBLE": 0}, {"DOBLE": 2}, {"DOBLE": 4}]
    try:
        informula.Report({"detail": {"A": ""}})
    except ValueError as e:
        assert "detail" in str(e)
    else:
        raise AssertionError("a blank formula was accepted")
