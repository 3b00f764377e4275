# Reads every table of a generated data directory with python3-dbf, the tool offices have at
# hand: check_tables.py DATA_DIR COUNTS_JSON. Exits 1 and names every fault it finds.
import datetime, json, os, sys

import dbf

data, expected = sys.argv[1], json.loads(sys.argv[2])
faults = []

def fault(table, message):
    faults.append(f'{table}: {message}')

def text(v):
    return v.strip() if isinstance(v, str) else v

def check_rows(name, rows):
    if name == 'zhzl':
        for r in rows:
            if r['住户编号'] != r['小区号'] + r['栋号'] + r['单元'] + r['房号'] or len(r['住户编号']) != 9:
                fault(name, f"resident number {r['住户编号']} is not community + building + unit + room")
    elif name.endswith('sfd'):
        for r in rows:
            number = r['单据号']
            if len(number) != 24 or not number.startswith(r['住户编号']) \
                    or number[9:17] != r['交费日期'].strftime('%Y%m%d'):
                fault(name, f'bill number {number} does not hold its resident and day')
    elif name.endswith('new'):
        for r in rows:
            if len(r['抄表编号']) != 24 or not r['抄表编号'].startswith(r['住户编号']):
                fault(name, f"reading number {r['抄表编号']} does not hold its resident")
    elif name.endswith('gdl'):
        months = ['一月', '二月', '三月', '四月', '五月', '六月', '七月', '八月', '九月', '十月', '十一月', '十二月']
        for r in rows:
            cells = {r[m] for m in months}
            summary = '已交' if cells == {'已交'} else '未交' if cells == {'未交'} else '部分'
            if not cells <= {'已交', '未交'} or r['情况'] != summary or r['状态'] not in ('正常', '停止'):
                fault(name, f"month row {r['编号']} is inconsistent")

for root, _, files in os.walk(data):
    for f in sorted(files):
        if not f.endswith('.dbf'):
            continue
        path = os.path.join(root, f)
        name = os.path.relpath(path, data)[:-4]
        with open(path, 'rb') as raw:
            head = raw.read(32)
        if head[0] != 0x30 or head[29] != 0x7A:
            fault(name, f'first byte {head[0]:#x}, code page mark {head[29]:#x}')
        table = dbf.Table(path)
        table.open(dbf.READ_ONLY)
        rows = []
        for record in table:
            values = {n: text(record[n]) for n in table.field_names}
            for n, v in values.items():
                if isinstance(v, str) and '\ufffd' in v:
                    fault(name, f'field {n} holds undecodable text')
            rows.append(values)
        table.close()
        if name in expected and len(rows) != expected.pop(name):
            fault(name, f'{len(rows)} rows')
        check_rows(name, rows)

for name in expected:
    fault(name, 'missing')
print('\n'.join(faults) if faults else 'ok')
sys.exit(1 if faults else 0)
