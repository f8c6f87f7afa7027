"""Reads a workbook (.xlsx) as a spreadsheet program takes it.

  spreadsheet_cells.py FILE
      every cell with a value, one per line: its place, its type ("n" number,
      "d" date, "s" text), its number format and its value, separated by tabs
  spreadsheet_cells.py FILE COLUMN FIRST LAST OUT
      writes OUT: FILE with =SUM(COLUMN FIRST:COLUMN LAST) in the first free
      row, for a spreadsheet program to compute when it opens OUT
"""
import sys

import openpyxl


def cells(path):
    sheet = openpyxl.load_workbook(path).active
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            value = cell.value.isoformat() if cell.data_type == "d" else str(cell.value)
            value = value.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
            print("\t".join([cell.coordinate, cell.data_type, cell.number_format, value]))


def add_sum(path, column, first, last, out):
    book = openpyxl.load_workbook(path)
    sheet = book.active
    sheet.cell(row=sheet.max_row + 1, column=openpyxl.utils.column_index_from_string(column),
               value="=SUM(%s%s:%s%s)" % (column, first, column, last))
    book.save(out)


if __name__ == "__main__":
    if len(sys.argv) == 2:
        cells(sys.argv[1])
    elif len(sys.argv) == 6:
        add_sum(*sys.argv[1:])
    else:
        sys.exit(__doc__)
