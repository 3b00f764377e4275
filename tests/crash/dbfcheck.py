#!/usr/bin/python3
# Reads every table under <program directory>/data with python3-dbf, as another dbf tool would.
# One program directory per line on standard input; for each, one line per table:
#   T <path relative to data> <live rows>     or     E <path relative to data> <error>
# and then a line "END".
import os
import sys

import dbf


def check(data):
    for root, _dirs, files in os.walk(data):
        for name in sorted(files):
            if not name.lower().endswith('.dbf'):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, data)
            try:
                table = dbf.Table(path)
                table.open(dbf.READ_ONLY)
                try:
                    live = 0
                    for record in table:
                        if dbf.is_deleted(record):
                            continue
                        for field in table.field_names:
                            record[field]
                        live += 1
                finally:
                    table.close()
                print('T', rel, live)
            except Exception as e:  # noqa: BLE001 - every failure is a finding
                print('E', rel, type(e).__name__, str(e).replace('\n', ' '))


for line in sys.stdin:
    directory = line.rstrip('\n')
    check(os.path.join(directory, 'data'))
    print('END', flush=True)
