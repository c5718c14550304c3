#!/usr/bin/env python3
"""Prints the median time per symbol of each encoder and case from a Google
Benchmark JSON file, with Squarewise's ratio to libqrencode, for one encoder
object reused and for a new object per symbol."""
import json
import sys

data = json.load(open(sys.argv[1]))
medians = {}
for b in data["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    name = b["run_name"]
    unit = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
    medians[name] = (b["real_time"] * unit, b)

encoders = ["squarewise", "squarewise-fresh", "qrencode", "zxing", "qrcodegen"]
cases = sorted({n.split("/", 1)[1] for n in medians if n.split("/", 1)[0] in encoders})
print("| case | " + " | ".join(f"{e} (us)" for e in encoders) +
      " | squarewise / qrencode | fresh / qrencode |")
print("|---" * (len(encoders) + 3) + "|")
for case in cases:
    row = [medians.get(f"{e}/{case}", (None,))[0] for e in encoders]
    cells = [f"{t:.2f}" if t is not None else "-" for t in row]
    ratios = [f"{t / row[2]:.3f}" if t and row[2] else "-" for t in row[:2]]
    print(f"| {case} | " + " | ".join(cells) + " | " + " | ".join(ratios) + " |")
for name, (t, b) in sorted(medians.items()):
    if name.startswith("paint/"):
        print(f"{name}: {t:.1f} us per paint of the visible area")
    if name.startswith("render/"):
        rate = b.get("pixels/s")
        print(f"{name}: {t:.1f} us per image, {rate / 1e6:.0f} megapixels/s" if rate else f"{name}: {t:.1f} us")
