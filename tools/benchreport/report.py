#!/usr/bin/env python3
"""Writes the benchmark report from Google Benchmark JSON results.

  report.py --pairs pairs.txt --results out/bench --report out/bench/report.md \
            --plot out/bench/scaling.png [--cpu N]

pairs.txt holds two kinds of rows (fields split by "|", "#" starts a comment):

  pair  | figure | bench | ours | baseline | peer | goal | measure
      ratio = time of `ours` / time of `baseline`; a baseline "a, b" takes the faster of the
      two. goal is "<= x", ">= x" or "-" (a figure without a goal). measure is "cpu" (the
      benchmark thread's CPU time, steadier on a shared machine), "real" (wall clock, or the
      benchmark's own manual time: threaded work), or "counter:NAME" when `ours` measures the
      pair in one loop itself and reports the ratio as that counter (a baseline named then is
      only shown, in real time, or "-").
  curve | plot title | bench | name pattern | x label | series | measure
      one series of a scaling plot: the benchmarks whose names match the pattern (its first
      group is the x value), in ms against x. measure as above; a counter is taken as ms.

Times are medians over repetitions where the run has them. A pair whose benchmarks are missing
is reported as not measured, never left out.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

UNITS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
STANDARD = {"family_index", "per_family_instance_index", "repetitions", "repetition_index",
            "threads", "iterations", "real_time", "cpu_time", "bytes_per_second",
            "items_per_second"}


def parse_rows(path):
    pairs, curves = [], []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = [x.strip() for x in line.split("|")]
            kind = fields[0]
            if kind == "pair" and len(fields) == 8:
                pairs.append(dict(zip(
                    ["figure", "bench", "ours", "baseline", "peer", "goal", "measure"], fields[1:])))
            elif kind == "curve" and len(fields) == 7:
                curves.append(dict(zip(["plot", "bench", "pattern", "x", "series", "measure"],
                                       fields[1:])))
            else:
                sys.exit(f"{path}:{number}: not a pair (8 fields) or curve (7 fields) row")
    return pairs, curves


def load_results(directory):
    """{bench: {"date": str, "runs": {run name: {"cpu": ns, "real": ns, "counter:X": value,
    "median": bool}}}}"""
    results = {}
    if not os.path.isdir(directory):
        return results
    for file in sorted(os.listdir(directory)):
        if not file.endswith(".json"):
            continue
        with open(os.path.join(directory, file), encoding="utf-8") as f:
            try:
                data = json.load(f)
            except json.JSONDecodeError:
                continue  # a run cut short
        runs = {}
        for b in data.get("benchmarks", []):
            if b.get("error_occurred"):
                continue
            name = b.get("run_name", b["name"])
            median = b.get("aggregate_name") == "median"
            if b.get("run_type") == "aggregate" and not median:
                continue
            scale = UNITS.get(b.get("time_unit", "ns"), 1.0)
            entry = {"cpu": b["cpu_time"] * scale, "real": b["real_time"] * scale,
                     "median": median}
            for key, value in b.items():
                if key not in STANDARD and isinstance(value, (int, float)):
                    entry["counter:" + key] = float(value)
            # A median wins over single repetitions of the same run.
            if median or name not in runs or not runs[name]["median"]:
                runs[name] = entry
        # "name@part.json" would hold more runs of bench "name".
        bench = results.setdefault(file[:-5].split("@", 1)[0], {"date": "", "runs": {}})
        bench["runs"].update(runs)
        date = data.get("context", {}).get("date", "?")
        bench["date"] = ", ".join(filter(None, [bench["date"], date]))
    return results


def lookup(results, bench, name, measure):
    run = results.get(bench, {}).get("runs", {}).get(name)
    return run.get(measure) if run else None


def fmt_time(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def goal_met(ratio, goal):
    m = re.fullmatch(r"(<=|>=)\s*([0-9.]+)", goal)
    if not m:
        return None
    limit = float(m.group(2))
    return ratio <= limit if m.group(1) == "<=" else ratio >= limit


def report_lines(pairs, results):
    lines = ["| figure | peer | ours | peer's | ratio | goal | |", "|---|---|---|---|---|---|---|"]
    for p in pairs:
        counter = p["measure"].startswith("counter:")
        ours = lookup(results, p["bench"], p["ours"], "real" if counter else p["measure"])
        ratio = lookup(results, p["bench"], p["ours"], p["measure"]) if counter else None
        names = [n.strip() for n in p["baseline"].split(",") if n.strip() != "-"]
        if counter:
            shown = [lookup(results, p["bench"], n, "real") for n in names]
            names = []
        base = [(lookup(results, p["bench"], n, p["measure"]), n) for n in names]
        measured = [b for b in base if b[0] is not None]
        if ours is None or (counter and ratio is None) or (not counter and not measured):
            missing = [n for v, n in [(ours if not counter else ratio, p["ours"])] + base
                       if v is None]
            lines.append(f"| {p['figure']} | {p['peer']} | | | not measured | {goal(p)} | "
                         f"missing in {p['bench']}: {', '.join(missing)} |")
            continue
        if counter:
            theirs = fmt_time(shown[0]) if shown and shown[0] is not None else ""
        else:
            best, best_name = min(measured)
            ratio = ours / best
            theirs = fmt_time(best) + (f" ({best_name})" if len(names) > 1 else "")
        met = goal_met(ratio, p["goal"])
        verdict = "met" if met else "missed" if met is not None else ""
        lines.append(f"| {p['figure']} | {p['peer']} | {fmt_time(ours)} | {theirs} | "
                     f"{ratio:.2f}x | {goal(p)} | {verdict} |")
    return lines


def goal(p):
    return p["goal"] + "x" if p["goal"] != "-" else "-"


def curve_points(results, curve):
    pattern = re.compile(curve["pattern"])
    points = []
    for name, run in results.get(curve["bench"], {}).get("runs", {}).items():
        m = pattern.fullmatch(name)
        measure = curve["measure"]
        if m and measure in run:
            y = run[measure] if measure.startswith("counter:") else run[measure] / 1e6
            points.append((float(m.group(1)), y))
    return sorted(points)


def draw_plot(curves, results, path):
    """Draws every plot as one panel of a PNG with gnuplot; returns a note for the report."""
    gnuplot = shutil.which("gnuplot")
    if not gnuplot:
        return "plot not drawn: gnuplot is not installed (`scripts/setup --bench`)"
    by_title = {}
    for c in curves:
        by_title.setdefault(c["plot"], []).append(c)
    plots = list(by_title.items())
    with tempfile.TemporaryDirectory() as tmp:
        cols = len(plots) if len(plots) < 4 else 2
        rows = max(1, -(-len(plots) // max(1, cols)))
        script = [f"set terminal pngcairo size {560 * max(1, cols)},{400 * rows} font ',10'",
                  f"set output '{path}'", f"set multiplot layout {rows},{max(1, cols)}",
                  "set key top left", "set grid", "set ylabel 'ms per run (median)'"]
        drawn = 0
        for title, series in plots:
            script += [f"set title '{title}'", f"set xlabel '{series[0]['x']}'"]
            parts = []
            for i, c in enumerate(series):
                points = curve_points(results, c)
                if not points:
                    continue
                data = os.path.join(tmp, f"{drawn}_{i}.dat")
                with open(data, "w", encoding="utf-8") as f:
                    f.writelines(f"{x} {y}\n" for x, y in points)
                parts.append(f"'{data}' using 1:2 with linespoints title '{c['series']}'")
            if parts:
                script.append("plot " + ", ".join(parts))
                drawn += 1
            else:
                script += ["unset key", "set label 1 'not measured' at graph 0.4,0.5",
                           "plot [0:1][0:1] NaN notitle", "unset label 1", "set key top left"]
        script.append("unset multiplot")
        run = subprocess.run([gnuplot], input="\n".join(script), text=True,
                             capture_output=True, check=False)
        if run.returncode != 0:
            return f"plot not drawn: gnuplot failed: {run.stderr.strip()[:300]}"
    return f"scaling curves: {os.path.basename(path)} ({drawn} of {len(plots)} plots with data)"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--pairs", required=True)
    ap.add_argument("--results", required=True)
    ap.add_argument("--report", required=True)
    ap.add_argument("--plot", required=True)
    ap.add_argument("--cpu", default="?")
    ap.add_argument("--cpus", default="?")
    args = ap.parse_args()
    pairs, curves = parse_rows(args.pairs)
    results = load_results(args.results)
    lines = ["# Benchmarks against their peers", ""]
    runs = ", ".join(f"{b} ({r['date']})" for b, r in sorted(results.items())) or "none"
    lines += [f"Pinned to CPU {args.cpu} (the renderer: CPUs {args.cpus}, its one-thread rows "
              "on the first); medians over repetitions; times per benchmark iteration; ratio = "
              "ours / peer's (the speed-up row: one thread / four). Results: " + runs + ".", ""]
    lines += report_lines(pairs, results)
    lines += ["", draw_plot(curves, results, args.plot), ""]
    with open(args.report, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
