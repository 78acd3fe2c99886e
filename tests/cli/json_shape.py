# SPDX-License-Identifier: GPL-3.0-or-later
# Checks a json output of bexorel-cli: its fields and their types, the
# figures as singles, and the cells against the tsv of the same run.
# usage: json_shape.py JSON TSV|- completed|stopped TOP
import json
import struct
import sys
from decimal import Decimal


def fail(message):
    print(message)
    sys.exit(1)


def is_single(x):
    # The shortest text of a single has at most 9 significant digits (a
    # double's would have up to 17), and it is within the single range.
    if isinstance(x, int) and not isinstance(x, bool):
        x = Decimal(x)
    if not isinstance(x, Decimal):
        return False
    digits = x.normalize().as_tuple().digits
    try:
        struct.pack('f', float(x))
    except OverflowError:
        return False
    return len(digits) <= 9


def is_number(x):
    return isinstance(x, (int, Decimal)) and not isinstance(x, bool)


# Numbers are kept as written, so that their digits can be looked at.
doc = json.load(open(sys.argv[1], encoding='utf-8'), parse_float=Decimal)
tsv = None
if sys.argv[2] != '-':
    tsv = [line.split('\t') for line in open(sys.argv[2], encoding='utf-8').read().split('\n')[:-1]]
completed = sys.argv[3] == 'completed'
top = int(sys.argv[4])

if set(doc) != {'file', 'inputs', 'mode', 'sortKey', 'completed', 'counts', 'header', 'rows'}:
    fail('top-level fields: %s' % sorted(doc))
if doc['mode'] not in ('regular', 'kelly') or doc['sortKey'] not in range(6):
    fail('mode or sort key')
if doc['completed'] is not completed:
    fail('completed is %s' % doc['completed'])
inputs = doc['inputs']
if set(inputs) != {'confidence', 'fund', 'minStake', 'target', 'events'}:
    fail('input fields')
if not all(is_number(inputs[k]) for k in ('confidence', 'fund', 'minStake', 'target')):
    fail('inputs are numbers')
for i, e in enumerate(inputs['events']):
    if e['event'] != chr(65 + i) or not is_number(e['fair']) or not is_number(e['line']):
        fail('event %d' % i)
counts = doc['counts']
if set(counts) != {'tried', 'stored', 'skipped'} or not all(isinstance(v, int) for v in counts.values()):
    fail('counts')
rows = doc['rows']
if len(rows) != min(top, counts['stored']) or counts['tried'] < counts['stored']:
    fail('%d rows for %s' % (len(rows), counts))
if tsv is not None:
    if doc['header'] != tsv[0] or len(rows) != len(tsv) - 1:
        fail('header or number of rows differ from the tsv')

singles = ('winProb', 'reliableRounds', 'averageRounds', 'successGrowth', 'averageGrowth', 'lineSum',
           'asidePortion')
for r, row in enumerate(rows):
    where = 'row %d (%s)' % (r + 1, row.get('label'))
    if set(row) != set(singles) | {'label', 'lineOdds', 'aside', 'groups', 'cells'}:
        fail(where + ': fields %s' % sorted(row))
    if not all(is_single(row[k]) for k in singles):
        fail(where + ': a figure is not a single')
    cells = row['cells']
    if tsv is not None and cells != tsv[r + 1]:
        fail(where + ': cells differ from the tsv')
    if cells[0] != ' ' + row['label']:
        fail(where + ': label')
    groups = row['groups']
    if '+'.join(g['letters'] for g in groups) != row['label']:
        fail(where + ': groups')
    if len(cells) != max(13, 8 + len(groups)):
        fail(where + ': number of cells')
    if abs(float(cells[1]) - float(row['winProb'])) > 0.0005 + 1e-9:
        fail(where + ': p')
    if abs(1 / float(row['lineSum']) - float(row['lineOdds'])) > 1e-6 * float(row['lineOdds']):
        fail(where + ': lineOdds')
    amounts = [float(row['aside'])] + [float(g['stake']) for g in groups]
    for cell, amount in zip(cells[7:], amounts):
        if 'E' not in cell and abs(float(cell) - amount) > 0.005 + 1e-9 * abs(amount):
            fail(where + ': amount %s beside %s' % (amount, cell))
print('ok')
