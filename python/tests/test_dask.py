"""Reports on a Dask cluster: informula.dask.run over partitions equals Report.run on one machine."""
import json
from decimal import Decimal

import dask
import dask.dataframe as dd
import pandas
import pytest

distributed = pytest.importorskip("distributed")

import informula  # noqa: E402
import informula.dask  # noqa: E402

ROWS = 200_000


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as c:
        yield c


@pytest.fixture(scope="module")
def sales():
    """Three families in runs, clients of about seven records each, prices with two places."""
    seed, precios, cantidades = 42, [], []
    for _ in range(ROWS):
        seed = (seed * 6364136223846793005 + 1442695040888963407) & ((1 << 64) - 1)
        precios.append(Decimal((seed >> 33) % 99999 + 1) / 100)
        cantidades.append((seed >> 20) % 50 + 1)
    return pandas.DataFrame({
        "FAMILIA": [("Carne", "Fruta", "Verdura")[n * 3 // ROWS] for n in range(ROWS)],
        "CLIENTE": [f"C{n // 7:05d}" for n in range(ROWS)],
        "PRECIO": precios,
        "CANTIDAD": cantidades,
    })


def everything(detail_sums):
    """Two nested groups (the outer on a new page), pages of 40 rows, every report function."""
    return {
        "groups": [{"name": "FAMILIA", "key": "FAMILIA", "newPage": True}, {"name": "CLIENTE", "key": "CLIENTE"}],
        "rowsPerPage": 40,
        "detailSums": detail_sums,
        "detail": {"R": "RecNo()", "ANTES": "Previous(PRECIO)", "DESPUES": "Next(CLIENTE)",
                   "CAMBIO": "GroupChanged(CLIENTE)", "PAG": "Page()", "PAGS": "Pages()",
                   "BY": "PageBy(CLIENTE)", "TBY": "TotalPagesBy(FAMILIA)", "ACUM": "Sum(PRECIO)",
                   "IMPORTE": "Sum(PRECIO * CANTIDAD)"},
        "groupHeader": {"FAMILIA": {"TOTAL": "Sum(PRECIO)"}, "CLIENTE": {"N": "Sum(1)"}},
        "groupFooter": {"FAMILIA": {"TOTAL": "Sum(PRECIO * CANTIDAD)"}, "CLIENTE": {"TOTAL": "Sum(PRECIO)"}},
        "summary": {"TOTAL": "Sum(PRECIO)", "N": "Sum(1)"},
    }


def records(frame):
    return [{k: v for k, v in row.items() if v is not None and v == v} for row in frame.to_dict("records")]


def sliced(frame, bounds):
    """A Dask DataFrame of the frame cut at `bounds` (partitions may be empty or of one record)."""
    cuts = [0, *bounds, len(frame)]
    parts = [dask.delayed(lambda a, b: frame.iloc[a:b])(a, b) for a, b in zip(cuts, cuts[1:])]
    return dd.from_delayed(parts, meta=frame.iloc[:0], verify_meta=False)


@pytest.mark.parametrize("detail_sums", ["report", "group"])
def test_a_cluster_run_equals_the_one_machine_run(client, sales, detail_sums):
    definition = everything(detail_sums)
    expected = records(informula.Report(definition).run(sales))
    assert len(expected) > ROWS
    for partitions in (8, 13):
        got = informula.dask.run(definition, dd.from_pandas(sales, npartitions=partitions)).compute()
        assert records(got) == expected, f"{partitions} partitions"
        assert got.index.equals(pandas.RangeIndex(len(expected)))


def test_partitions_of_one_record_and_none(client, sales):
    definition = everything("report")
    frame = sales.iloc[:3000]
    expected = records(informula.Report(definition).run(frame))
    # Empty first and last partitions, one of a single record, one empty in the middle of a client.
    ddf = sliced(frame, [0, 700, 701, 1500, 1500, 3000])
    assert ddf.npartitions == 7
    assert records(informula.dask.run(definition, ddf).compute()) == expected


def test_a_definition_that_needs_every_earlier_row_is_refused_before_any_work(client, sales):
    definition = {"detail": {"S": "Sum(PRECIO * RecNo())"}}
    with pytest.raises(ValueError, match=r"detail\.S: Sum\(PRECIO \* RecNo\(\)\): .*every earlier row"):
        informula.dask.run(definition, dd.from_pandas(sales.iloc[:10], npartitions=2))


def test_a_failure_on_a_worker_names_its_partition(client):
    frame = pandas.DataFrame({"X": ["a", "b", "c", "\u2713"]})
    ddf = dd.from_pandas(frame, npartitions=2)
    with pytest.raises(ValueError, match=r"partition 1: .*U\+2713"):
        informula.dask.run({"detail": {"X": "Upper(X)"}}, ddf).compute()


def test_rows_written_one_file_a_partition(client, sales, tmp_path):
    definition = {"detail": {"R": "RecNo()", "ACUM": "Sum(PRECIO)"}, "summary": {"N": "Sum(1)"}}
    frame = sales.iloc[:1000]
    rows = informula.dask.run(definition, dd.from_pandas(frame, npartitions=3))
    paths = informula.dask.write(rows, str(tmp_path / "rows-*.jsonl"), format="jsonl")
    assert [p.rsplit("/", 1)[1] for p in paths] == ["rows-0.jsonl", "rows-1.jsonl", "rows-2.jsonl"]
    lines = [json.loads(line, parse_float=Decimal) for p in paths for line in open(p, encoding="utf-8")]
    assert lines == records(informula.Report(definition).run(frame))
    csvs = informula.dask.write(rows, str(tmp_path / "rows-*.csv"))
    assert sum(len(pandas.read_csv(p)) for p in csvs) == len(lines)


def test_a_definition_file_runs_as_its_dict(client, sales, tmp_path):
    definition = {"groups": [{"name": "FAMILIA", "key": "FAMILIA"}], "detail": {"ACUM": "Sum(PRECIO)"},
                  "groupFooter": {"FAMILIA": {"N": "Sum(1)"}}}
    path = tmp_path / "report.json"
    path.write_text(json.dumps(definition), encoding="utf-8")
    frame = sales.iloc[66_000:67_000]  # across the first change of family
    got = informula.dask.run(str(path), dd.from_pandas(frame, npartitions=3)).compute()
    assert records(got) == records(informula.Report(definition).run(frame))


def test_progress_is_dasks_own_bar(client, sales, capsys):
    definition = {"detail": {"ACUM": "Sum(PRECIO)"}}
    frame = sales.iloc[:500]
    rows = informula.dask.run(definition, dd.from_pandas(frame, npartitions=2), progress=True)
    assert records(rows.compute()) == records(informula.Report(definition).run(frame))
    assert "100%" in capsys.readouterr().out
