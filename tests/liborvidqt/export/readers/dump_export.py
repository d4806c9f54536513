"""Prints, as JSON, what other programs read of an export folder: every workbook as openpyxl
opens it (sheets in order, frozen cell, each cell's kind, value and number format) and every
CSV file as Python's csv module reads it with the exporter's ", " separator."""

import csv
import json
import math
import pathlib
import sys

import openpyxl


def cell_of(cell):
    value = cell.value
    if value is None:
        return {"t": "empty"}
    if cell.data_type == "f" or (isinstance(value, str) and cell.data_type != "s"):
        return {"t": "formula", "v": str(value)}
    if isinstance(value, bool):
        return {"t": "bool", "v": value}
    if isinstance(value, (int, float)):
        number = float(value)
        return {"t": "number", "v": number if math.isfinite(number) else str(number), "f": cell.number_format}
    return {"t": "string", "v": str(value)}


def workbook_of(path):
    book = openpyxl.load_workbook(path)
    sheets = []
    for sheet in book.worksheets:
        rows = [[cell_of(cell) for cell in row] for row in sheet.iter_rows()]
        sheets.append({"title": sheet.title, "freeze": sheet.freeze_panes, "rows": rows})
    return {"sheets": sheets}


def csv_of(path):
    with open(path, newline="", encoding="utf-8", errors="strict") as stream:
        return [row for row in csv.reader(stream, skipinitialspace=True)]


def main(folder):
    root = pathlib.Path(folder)
    result = {"workbooks": {}, "csv": {}}
    for path in sorted(root.glob("*.xlsx")):
        result["workbooks"][path.name] = workbook_of(path)
    for path in sorted(root.glob("*.csv")):
        result["csv"][path.name] = csv_of(path)
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
