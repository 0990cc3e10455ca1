#!/usr/bin/python3
"""Prints, as JSON, the cells of a spreadsheet file as a spreadsheet program makes them.

    sheet_cells.py [--as-is] FILE

Without --as-is, LibreOffice (headless, with a profile of its own in a temporary folder)
opens FILE, a .csv as UTF-8 or an .xlsx, and saves it as xlsx; openpyxl then reads that
file. With --as-is, openpyxl reads FILE itself. The output:

    {"sheets": [{"name": ..., "freeze": "A2" or null, "filter": "A1:E9" or null,
                 "rows": [[[value, type], ...], ...]}]}

where type is openpyxl's data type of the cell (s text, n number, d date, b truth value,
f formula) and a date-time value is written "YYYY-MM-DDTHH:MM:SS".
"""
import datetime
import json
import pathlib
import subprocess
import sys
import tempfile

import openpyxl

# A CSV in UTF-8: separator comma (44), text quote " (34), character set UTF-8 (76), from
# the first line. Without it LibreOffice reads a CSV in the system's character set.
CSV_AS_UTF8 = "CSV:44,34,76,1"


def converted(path, work):
    out = work / "out"
    command = ["soffice", "-env:UserInstallation=" + (work / "profile").as_uri(), "--headless"]
    if path.suffix.lower() == ".csv":
        command.append("--infilter=" + CSV_AS_UTF8)
    command += ["--convert-to", "xlsx", "--outdir", str(out), str(path)]
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=240)
    made = out / (path.stem + ".xlsx")
    if not made.exists():
        sys.exit("LibreOffice made no xlsx of " + str(path))
    return made


def plain(value):
    if isinstance(value, datetime.datetime):
        return value.strftime("%Y-%m-%dT%H:%M:%S")
    if isinstance(value, float) and value.is_integer():
        return int(value)
    return value


def cells(path):
    book = openpyxl.load_workbook(path)
    sheets = []
    for sheet in book.worksheets:
        sheets.append({
            "name": sheet.title,
            "freeze": sheet.freeze_panes,
            "filter": sheet.auto_filter.ref,
            "rows": [[[plain(cell.value), cell.data_type] for cell in row]
                     for row in sheet.iter_rows()],
        })
    return {"sheets": sheets}


def main():
    arguments = sys.argv[1:]
    as_is = arguments[:1] == ["--as-is"]
    if as_is:
        arguments = arguments[1:]
    if len(arguments) != 1:
        sys.exit(__doc__)
    path = pathlib.Path(arguments[0]).resolve()
    if as_is:
        result = cells(path)
    else:
        with tempfile.TemporaryDirectory() as work:
            result = cells(converted(path, pathlib.Path(work)))
    json.dump(result, sys.stdout, ensure_ascii=False)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
