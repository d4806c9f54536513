"""Prints, as JSON, every CSV file below a folder as Python's csv module reads it with the
exporter's ", " separator: {path relative to the folder: [[field]]}. Files that are not UTF-8
make it fail."""

import csv
import json
import pathlib
import sys


def main(folder):
    root = pathlib.Path(folder)
    result = {}
    for path in sorted(root.rglob("*.csv")):
        with open(path, newline="", encoding="utf-8", errors="strict") as stream:
            result[path.relative_to(root).as_posix()] = [row for row in csv.reader(stream, skipinitialspace=True)]
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
