# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the json of --check N --fan or --curve N against the tsv of the
# same run: the same label, the same points, number for number.
# usage: points_json.py JSON TSV fan|curve LABEL
import json
import sys
from decimal import Decimal


def fail(message):
    print(message)
    sys.exit(1)


doc = json.load(open(sys.argv[1], encoding='utf-8'), parse_float=Decimal)
lines = [line.split('\t') for line in open(sys.argv[2], encoding='utf-8').read().split('\n')[:-1]]
kind, label = sys.argv[3], sys.argv[4]
if kind == 'fan':
    if set(doc) != {'label', 'completed', 'fan'} or doc['completed'] is not True:
        fail('fields: %s' % sorted(doc))
    names, points, lines = lines[0], doc['fan'], lines[1:]
else:
    if set(doc) != {'label', 'points'}:
        fail('fields: %s' % sorted(doc))
    names, points = ['portion', 'probability'], doc['points']
if doc['label'] != label:
    fail('label %s' % doc['label'])
if len(points) != len(lines) or not points:
    fail('%d points beside %d lines' % (len(points), len(lines)))
for n, (point, line) in enumerate(zip(points, lines)):
    if list(point) != names or [Decimal(v) for v in line] != [Decimal(point[k]) for k in names]:
        fail('point %d: %s beside %s' % (n, point, line))
print('ok')
