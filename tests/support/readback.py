#!/usr/bin/env python3
"""Prints what an independent reader finds in an exported file, as JSON.

readback.py FILE.xlsx: every cell of the first sheet as [row, column, type, value, number
format, bold], the frozen cell and the column widths (python3-openpyxl).
readback.py FILE.csv: whether it starts with a UTF-8 byte-order mark and its rows (Python's csv).
"""
import csv
import datetime
import json
import sys

path = sys.argv[1]
if path.endswith(".csv"):
    raw = open(path, "rb").read()
    text = raw.decode("utf-8-sig")
    print(json.dumps({"bom": raw.startswith(b"\xef\xbb\xbf"),
                      "rows": list(csv.reader(text.splitlines(keepends=True)))}, ensure_ascii=False))
    sys.exit(0)

import openpyxl

book = openpyxl.load_workbook(path)
sheet = book.worksheets[0]
cells = []
for row in sheet.iter_rows():
    for c in row:
        if c.value is None:
            continue
        value = c.value
        kind = type(value).__name__
        if isinstance(value, datetime.datetime):
            value = value.date().isoformat()
        cells.append([c.row, c.column, kind, value, c.number_format, bool(c.font.b)])
widths = {k: v.width for k, v in sheet.column_dimensions.items()}
print(json.dumps({"cells": cells, "freeze": sheet.freeze_panes, "widths": widths}, ensure_ascii=False))
