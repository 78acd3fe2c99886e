#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The expected figures of tests/report/fair_odds_test.cpp, worked out on
# their own: exact fractions for the inverse prices, 60-digit decimals and
# plain bisection (300 halvings) for the searched parameters.
# usage: fair_reference.py PRICE...   (decimal prices)
import sys
from decimal import Decimal, getcontext

getcontext().prec = 60

def bisect(f, lo, hi):
    # f falls through 1 between lo and hi
    for _ in range(300):
        mid = (lo + hi) / 2
        if f(mid) > 1:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2

def up(f):
    lo, hi = Decimal(1), Decimal(2)
    while f(hi) >= 1:
        lo, hi = hi, hi * 2
    return bisect(f, lo, hi)

prices = [Decimal(a) for a in sys.argv[1:]]
pi = [1 / o for o in prices]
S = sum(pi)
n = len(pi)
print("margin", S - 1)
print("multiplicative", [x / S for x in pi])
print("additive", [x - (S - 1) / n for x in pi])
k = up(lambda k: sum(x ** k for x in pi))
print("power k", k, [x ** k for x in pi])
def shin(z):
    return [((z * z + 4 * (1 - z) * x * x / S).sqrt() - z) / (2 * (1 - z)) for x in pi]
z = bisect(lambda z: sum(shin(z)), Decimal(0), Decimal(1) - Decimal(10) ** -40)
print("shin z", z, shin(z))
c = up(lambda c: sum(x / (c + x - c * x) for x in pi))
print("odds-ratio c", c, [x / (c + x - c * x) for x in pi])
