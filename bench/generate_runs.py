#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes run lines for bench/table_digest.cpp: random inputs at a fixed seed.

1 to 12 events with wide odds, confidences from 1e-6 to 0.999999, funds up to
1e30, targets up to 1e12 times the fund, minimum stakes that bind and that do
not, both modes, 1, 2, 7 and 15 threads, and some runs stopped at a random
progress point or sorted there by a random key. Runs of many events are
fewer: they take seconds each.

    bench/generate_runs.py [--seed S] [--count N] [--max-events E] [--kelly]
"""
import argparse
import random


def odds(rng):
    kind = rng.random()
    if kind < 0.15:
        return 1 + 10 ** rng.uniform(-4, -1)      # near 1
    if kind < 0.3:
        return 10 ** rng.uniform(1, 4)            # long shots
    return 1 + 10 ** rng.uniform(-1.5, 1)


def text(v):
    return f"{v:.6g}"


def line(rng, name, events, kelly_only):
    fund = 10 ** rng.uniform(-3, 30)
    conf = rng.choice([
        10 ** rng.uniform(-6, -1),
        1 - 10 ** rng.uniform(-6, -1),
        rng.uniform(0.05, 0.95),
    ])
    ratio = 10 ** rng.uniform(0.0005, 12)
    stake_kind = rng.random()
    if stake_kind < 0.2:
        stake = "0"
    elif stake_kind < 0.6:
        stake = text(fund * 10 ** rng.uniform(-9, -3))      # hardly binds
    else:
        stake = text(fund * 10 ** rng.uniform(-3, -0.05))   # binds
    pairs = []
    for _ in range(events):
        fair = odds(rng)
        # Mostly a small edge either way, sometimes a wide one.
        line_odds = fair * (10 ** rng.uniform(-0.05, 0.3) if rng.random() < 0.8 else 10 ** rng.uniform(-1, 1))
        if line_odds <= 1.0001:
            line_odds = 1.0001 + rng.random()
        pairs += [text(fair), text(line_odds)]
    kelly = 1 if kelly_only else rng.randint(0, 1)
    threads = rng.choice([1, 2, 7, 15])
    stop = rng.choice([0, 0, 0, rng.randint(1, 3000) * 100])
    sort_at = rng.choice([0, 0, rng.randint(1, 3000) * 100])
    key = rng.randint(0, 5)
    target = text(float(text(fund)) * ratio)
    return " ".join([name, str(kelly), str(threads), str(stop), str(sort_at), str(key), stake, text(fund), target,
                     f"{conf:.7g}", str(events)] + pairs)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seed", type=int, default=19)
    ap.add_argument("--count", type=int, default=400)
    ap.add_argument("--max-events", type=int, default=12)
    ap.add_argument("--kelly", action="store_true", help="Kelly runs only")
    a = ap.parse_args()
    rng = random.Random(a.seed)
    for i in range(a.count):
        # Events 1 to 8 mostly; 9 to 12 now and then.
        many = rng.random() >= 0.85 and a.max_events > 8
        events = rng.randint(9, a.max_events) if many else rng.randint(1, min(8, a.max_events))
        print(line(rng, f"r{i}", events, a.kelly))


if __name__ == "__main__":
    main()
