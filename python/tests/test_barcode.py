"""Barcodes made from Python and read back by a real reader (zxing-cpp)."""
import io
from concurrent.futures import ThreadPoolExecutor

import pytest
import zxingcpp

import informula

from PIL import Image

# (value, type, options, the reader's format, the text it reads)
CASES = [
    ("https://example.com/ñ", "QR", {"ecc": "H"}, zxingcpp.BarcodeFormat.QRCode, "https://example.com/ñ"),
    ("HELLO", "DATAMATRIX", {}, zxingcpp.BarcodeFormat.DataMatrix, "HELLO"),
    ("informula 1.0", "PDF417", {}, zxingcpp.BarcodeFormat.PDF417, "informula 1.0"),
    ("400638133393", "EAN13", {}, zxingcpp.BarcodeFormat.EAN13, "4006381333931"),
    ("Code-128 ok", "CODE128", {}, zxingcpp.BarcodeFormat.Code128, "Code-128 ok"),
]


def read(png):
    return zxingcpp.read_barcodes(Image.open(io.BytesIO(png)).convert("L"))


@pytest.mark.parametrize("value, kind, options, fmt, text", CASES)
def test_a_barcode_reads_back(value, kind, options, fmt, text):
    code = informula.barcode(value, kind, **options)
    found = read(code.png(scale=3))
    assert [(r.format, r.text) for r in found] == [(fmt, text)]
    assert code.svg().startswith("<svg") or code.svg().startswith("<?xml")
    assert code._repr_svg_() == code.svg()
    assert code.record["barcodeTipo"] == code.type
    assert (code.matrix is None) != (code.bits is None)


def test_matrix_rows_are_modules():
    code = informula.barcode("HELLO WORLD", "QR", ecc="M", version=5)
    assert len(code.matrix) == 37 and all(len(row) == 37 and set(row) <= {0, 1} for row in code.matrix)


def test_an_error_record_raises_its_message():
    with pytest.raises(informula.BarcodeError, match="EAN-13 debe contener 12 o 13 digitos"):
        informula.barcode("12", "EAN13")


def test_barcodes_in_threads_are_the_same():
    def work(_=None):
        return [informula.barcode(f"item {n}", "QR").matrix for n in range(50)]

    expected = work()
    with ThreadPoolExecutor(4) as pool:
        results = list(pool.map(work, range(4)))
    assert all(r == expected for r in results)
