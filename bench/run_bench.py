#!/usr/bin/env python3
"""Runs the benchmarks of a build and prints the table of `make bench`.

The wall times come from the two Google Benchmark programs (the fastest of a
few repetitions). Instruction counts come from callgrind, one process per
operation and size; they show whether ten times the entries cost more than
ten times the work even where caches and the machine's other load make wall
times hard to compare. The whole-process figures (conversion, start-up, peak
memory) come from the benchmark programs starting the real programs.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys

SIZES = [2000, 20000, 200000]

# (label, benchmark run name with {n}, --once operation or None, program of --once)
OPERATIONS = [
    ("readCD (into an empty project)", "BM_Read/readCD/{n}/real_time", "readcd", "core"),
    ("readCT (merged into it)", "BM_Read/readCT/{n}/real_time", "readct", "core"),
    ("readCatalog (merged into it)", "BM_Read/readCatalog/{n}/real_time", "readcatalog", "core"),
    ("writeCD", "BM_Write/writeCD/{n}/real_time", "writecd", "core"),
    ("writeCT", "BM_Write/writeCT/{n}/real_time", "writect", "core"),
    ("writeCatalog", "BM_Write/writeCatalog/{n}/real_time", "writecatalog", "core"),
    ("check of all entries", "BM_Check/{n}/real_time", "check", "core"),
    ("pre-translating from the project's own translations", "BM_PreTranslate/{n}/real_time", "pretranslate", "core"),
    ("list rebuild (drawn)", "BM_ListRebuild/{n}/real_time", "rebuild", "gui"),
    ("search field, one key (drawn)", "BM_SearchKeystroke/{n}/real_time", "search", "gui"),
    ("ten entries chosen, memory suggestions (drawn)", "BM_SelectEntry/{n}/real_time", "select", "gui"),
    ("tolkwerk-cli convert (process)", "BM_ConvertProcess/{n}/real_time", "convert", "cli"),
]

TARGETS_MS = [
    # (what, run name, limit in ms)
    ("tolkwerk-cli convert, 20,000 entries", "BM_ConvertProcess/20000/real_time", 100.0),
    ("tolkwerk-cli convert, 200,000 entries", "BM_ConvertProcess/200000/real_time", 1000.0),
    ("list rebuild, 200,000 entries", "BM_ListRebuild/200000/real_time", 300.0),
    ("search field, one key, 200,000 entries", "BM_SearchKeystroke/200000/real_time", 100.0),
    ("filter \"faulty\" chosen, 200,000 entries", "BM_FilterFaulty/200000/real_time", 100.0),
    ("list sorted by its labels (a title clicked), 200,000 entries", "BM_ListSort/column:1/entries:200000/real_time", 500.0),
    ("search field, one key, 200,000 entries sorted by label", "BM_SearchKeystrokeSorted/200000/real_time", 100.0),
    ("editing pane, the verdict of one key at the longest text", "BM_PaneVerdict/real_time", 1.0),
    ("one translation undone or redone, 200,000 entries", "BM_UndoRedoOneTranslation/200000/real_time", 100.0),
    ("start-up to the open main window", "BM_StartProcess/real_time", 500.0),
]

# Measured only where the shared corpus lies beside the repository.
MEMORY_TARGETS_MS = [
    ("memory: suggestions for an entry (every corpus catalog, deutsch)", "BM_MemorySuggest/real_time", 50.0),
    ("memory: building it from every corpus catalog (deutsch)", "BM_MemoryBuild/real_time", 1000.0),
]

# (what, run name, run name of the same in ISO-8859-1, limit of the ratio)
TARGETS_RATIO = [
    ("list rebuild, 200,000 entries, ISO-8859-2 against ISO-8859-1", "BM_ListRebuildScript/200000/real_time",
     "BM_ListRebuild/200000/real_time", 1.5),
]

LINEAR_LIMIT = 12.0
MEMORY_LIMIT = 1.15

# The side commands of tolkwerk-cli against convert on the same 200,000
# entries, whole processes: (what, limit of the time ratio, limit of the peak
# memory ratio or None). The PO export is held against msgcat reading and
# writing the same .po, the least any tool does with that file.
SIDE_SIZE = 200000
SIDE_RUNS = 5
SIDE_TARGETS = [
    ("show", 1.3, None),
    ("header", 1.3, 1.1),
]


def machine():
    model = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return "%d CPUs (nproc), %s" % (os.cpu_count() or 0, model)


def run_benchmark(program, out_json, env, repetitions):
    """The fastest repetition of each benchmark: the machine is shared, and
    whatever else runs on it can only ever add time."""
    cmd = [program, "--benchmark_out=" + out_json, "--benchmark_out_format=json",
           "--benchmark_repetitions=%d" % repetitions, "--benchmark_display_aggregates_only=true",
           "--benchmark_min_time=0.2"]
    print("$ " + " ".join(cmd), flush=True)
    subprocess.run(cmd, env=env, check=True)
    with open(out_json) as f:
        data = json.load(f)
    results = {}
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            raise SystemExit("benchmark %s failed: %s" % (b["name"], b.get("error_message")))
        if b.get("run_type") != "iteration":
            continue
        ms = b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        # A benchmark with a minimum time of its own carries it in its name.
        name = re.sub(r"/min_time:[0-9.]+", "", b["run_name"])
        if name not in results or ms < results[name]["ms"]:
            results[name] = dict(b, ms=ms)
    return results


COLLECTED = re.compile(r"Collected\s*:\s*(\d+)")


def callgrind(cmd, env):
    proc = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                          errors="replace")
    m = COLLECTED.search(proc.stderr)
    if proc.returncode != 0 or not m:
        raise RuntimeError("callgrind run failed: %s\n%s" % (" ".join(cmd), proc.stderr[-2000:]))
    return int(m.group(1))


def instruction_counts(build, data, env, jobs):
    core = os.path.join(build, "bench", "tolkwerk_bench")
    gui = os.path.join(build, "bench", "tolkwerk_bench_gui")
    cli = os.path.join(build, "Tolkwerk", "tolkwerk-cli")
    out = os.path.join(data, "callgrind-out")
    os.makedirs(out, exist_ok=True)
    options = subprocess.run([core, "--once", "--callgrind-options"], env=env, check=True,
                             stdout=subprocess.PIPE, text=True).stdout.split()
    valgrind = ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"]
    jobs_list = {}
    for _, _, op, kind in OPERATIONS:
        for n in SIZES:
            if kind == "cli":
                d = os.path.join(data, str(n))
                cmd = valgrind + [cli, "convert", d + "/app.cd", d + "/app.ct", "-o",
                                  os.path.join(out, "convert-%d.catalog" % n), "--force"]
            else:
                cmd = valgrind + options + [core if kind == "core" else gui, "--once", op, str(n)]
            jobs_list[(op, n)] = cmd
    counts = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = {pool.submit(callgrind, cmd, env): key for key, cmd in jobs_list.items()}
        for future in concurrent.futures.as_completed(futures):
            counts[futures[future]] = future.result()
    return counts


def timed_process(cmd, env, stdout=subprocess.DEVNULL):
    """Wall time in ms and peak resident memory in MiB of one run."""
    import time
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, env=env, stdout=stdout, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    ms = (time.perf_counter() - start) * 1e3
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise RuntimeError("%s exited with %d" % (" ".join(cmd), proc.returncode))
    return ms, usage.ru_maxrss / 1024.0


def side_commands(build, data, env):
    """The fastest of SIDE_RUNS runs and the largest peak of each command."""
    cli = os.path.join(build, "Tolkwerk", "tolkwerk-cli")
    d = os.path.join(data, str(SIDE_SIZE))
    out = os.path.join(data, "side-out")
    os.makedirs(out, exist_ok=True)
    cd, ct = os.path.join(d, "app.cd"), os.path.join(d, "app.ct")
    po = os.path.join(out, "app.po")
    commands = {
        "convert": [cli, "convert", cd, ct, "-o", os.path.join(out, "app.catalog"), "--force"],
        "show": [cli, "show", cd, ct],
        "header": [cli, "header", cd, "-o", os.path.join(out, "app.h"), "--force"],
        "PO export": [cli, "convert", cd, ct, "-o", po, "--force"],
    }
    figures = {}
    for what, cmd in commands.items():
        runs = [timed_process(cmd, env) for _ in range(SIDE_RUNS)]
        figures[what] = (min(r[0] for r in runs), max(r[1] for r in runs))
    msgcat = shutil.which("msgcat")
    if msgcat:
        cmd = [msgcat, po, "-o", os.path.join(out, "msgcat.po")]
        runs = [timed_process(cmd, env) for _ in range(SIDE_RUNS)]
        figures["msgcat"] = (min(r[0] for r in runs), max(r[1] for r in runs))
    return figures


def fmt_ms(ms):
    if ms is None:
        return "-"
    if ms >= 100:
        return "%.0f ms" % ms
    if ms >= 10:
        return "%.1f ms" % ms
    return "%.2f ms" % ms


def fmt_count(n):
    if n is None:
        return "-"
    if n >= 1e9:
        return "%.2f G" % (n / 1e9)
    if n >= 1e6:
        return "%.1f M" % (n / 1e6)
    return "%.0f k" % (n / 1e3)


def ratios(values):
    if any(v is None or v <= 0 for v in values):
        return None
    return [values[i + 1] / values[i] for i in range(len(values) - 1)]


def fmt_ratios(r):
    return " / ".join("%.1f" % x for x in r) if r else "-"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(os.path.dirname(here), "build-bench"))
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--no-callgrind", action="store_true", help="skip the instruction counts")
    parser.add_argument("--jobs", type=int, default=max(1, min(6, (os.cpu_count() or 2) // 2)),
                        help="callgrind runs at the same time")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    data = os.path.join(build, "bench-data")
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data)
    env = dict(os.environ, TOLKWERK_BENCH_DATA=data, QT_QPA_PLATFORM="offscreen")

    results = {}
    results.update(run_benchmark(os.path.join(build, "bench", "tolkwerk_bench"),
                                 os.path.join(build, "bench-core.json"), env, args.repetitions))
    gui = os.path.join(build, "bench", "tolkwerk_bench_gui")
    if os.path.exists(gui):
        results.update(run_benchmark(gui, os.path.join(build, "bench-gui.json"), env, args.repetitions))

    print("\nthe side commands at %d entries, %d runs each ..." % (SIDE_SIZE, SIDE_RUNS), flush=True)
    side = side_commands(build, data, env)
    memory = os.path.join(build, "bench", "tolkwerk_bench_memory")
    if os.path.exists(memory):
        results.update(run_benchmark(memory, os.path.join(build, "bench-memory.json"), env, args.repetitions))

    counts = {}
    if not args.no_callgrind:
        if shutil.which("valgrind"):
            print("\ncounting instructions with callgrind (%d runs, %d at a time) ..." %
                  (len(OPERATIONS) * len(SIZES), args.jobs), flush=True)
            counts = instruction_counts(build, data, env, args.jobs)
        else:
            print("\nvalgrind is missing: no instruction counts", flush=True)

    lines = []
    lines.append("Machine: " + machine())
    lines.append("")
    lines.append("| operation | 2,000 | 20,000 | 200,000 | time ×10 | instructions (2,000 / 20,000 / 200,000) "
                 "| instructions ×10 |")
    lines.append("|---|---|---|---|---|---|---|")
    failures = []
    for label, name, op, _ in OPERATIONS:
        times = [results.get(name.format(n=n), {}).get("ms") for n in SIZES]
        instr = [counts.get((op, n)) for n in SIZES]
        rt, ri = ratios(times), ratios(instr)
        lines.append("| %s | %s | %s | %s | %s | %s | %s |" % (
            label, fmt_ms(times[0]), fmt_ms(times[1]), fmt_ms(times[2]), fmt_ratios(rt),
            " / ".join(fmt_count(c) for c in instr), fmt_ratios(ri)))
        # Linear growth is judged on the instruction counts when there are
        # any, the wall times being at the mercy of caches and other load.
        judged = ri if ri else rt
        if judged and max(judged) > LINEAR_LIMIT:
            failures.append("%s grows faster than linearly: ×%s for ten times the entries" %
                            (label, fmt_ratios(judged)))
    start = results.get("BM_StartProcess/real_time", {}).get("ms")
    window = results.get("BM_MainWindowOpen/real_time", {}).get("ms")
    lines.append("| start-up to the open main window (process) | %s | | | | | |" % fmt_ms(start))
    lines.append("| main window built and opened (in the program) | %s | | | | | |" % fmt_ms(window))
    lines.append("")
    lines.append("time ×10: how much longer ten times the entries take (2,000→20,000 / 20,000→200,000); "
                 "the same for the instructions. Linear growth: at most ×%.0f." % LINEAR_LIMIT)
    lines.append("")

    lines.append("| target | limit | measured | |")
    lines.append("|---|---|---|---|")
    for what, name, limit in TARGETS_MS:
        ms = results.get(name, {}).get("ms")
        ok = ms is not None and ms < limit
        if not ok:
            failures.append("%s: %s, the limit is %s" % (what, fmt_ms(ms), fmt_ms(limit)))
        lines.append("| %s | under %s | %s | %s |" % (what, fmt_ms(limit), fmt_ms(ms), "met" if ok else "MISSED"))
    for what, name, limit in MEMORY_TARGETS_MS:
        ms = results.get(name, {}).get("ms")
        if ms is None:
            lines.append("| %s | under %s | no corpus | |" % (what, fmt_ms(limit)))
            continue
        ok = ms < limit
        if not ok:
            failures.append("%s: %s, the limit is %s" % (what, fmt_ms(ms), fmt_ms(limit)))
        lines.append("| %s | under %s | %s | %s |" % (what, fmt_ms(limit), fmt_ms(ms), "met" if ok else "MISSED"))
    for what, name, base, limit in TARGETS_RATIO:
        ms, base_ms = results.get(name, {}).get("ms"), results.get(base, {}).get("ms")
        ratio = ms / base_ms if ms is not None and base_ms else None
        ok = ratio is not None and ratio <= limit
        if not ok:
            failures.append("%s: %s, the limit is ×%.1f" % (what, "-" if ratio is None else "×%.2f" % ratio, limit))
        lines.append("| %s | at most ×%.1f | %s (×%s) | %s |" % (
            what, limit, fmt_ms(ms), "-" if ratio is None else "%.2f" % ratio, "met" if ok else "MISSED"))
    conv = results.get("BM_ConvertProcess/200000/real_time", {})
    peak, blocks = conv.get("peak_MB"), conv.get("blocks_MB")
    if peak and blocks:
        ok = peak <= blocks * MEMORY_LIMIT
        if not ok:
            failures.append("peak memory at 200,000 entries: %.1f MiB, the limit is %.1f MiB" %
                            (peak, blocks * MEMORY_LIMIT))
        lines.append("| peak memory of the conversion, 200,000 entries | node blocks %.1f MiB + 15 %% = %.1f MiB "
                     "| %.1f MiB (+%.1f %%) | %s |" % (blocks, blocks * MEMORY_LIMIT, peak,
                                                      (peak / blocks - 1) * 100, "met" if ok else "MISSED"))
    else:
        failures.append("no figure for the peak memory")
    conv_ms, conv_peak = side["convert"]
    for what, time_limit, peak_limit in SIDE_TARGETS:
        ms, peak = side[what]
        ok = ms <= conv_ms * time_limit
        if not ok:
            failures.append("%s: x%.2f of convert's time, the limit is x%.1f" % (what, ms / conv_ms, time_limit))
        lines.append("| tolkwerk-cli %s, %d entries, against convert (%s) | at most ×%.1f | %s (×%.2f) | %s |" % (
            what, SIDE_SIZE, fmt_ms(conv_ms), time_limit, fmt_ms(ms), ms / conv_ms, "met" if ok else "MISSED"))
        if peak_limit:
            ok = peak <= conv_peak * peak_limit
            if not ok:
                failures.append("%s: peak x%.2f of convert's, the limit is x%.1f" % (what, peak / conv_peak, peak_limit))
            lines.append("| peak memory of %s against convert's (%.0f MiB) | at most ×%.1f | %.0f MiB (×%.2f) | %s |" % (
                what, conv_peak, peak_limit, peak, peak / conv_peak, "met" if ok else "MISSED"))
    if "msgcat" in side:
        ms, base = side["PO export"][0], side["msgcat"][0]
        ok = ms <= base
        if not ok:
            failures.append("PO export: x%.2f of msgcat's time on the same file" % (ms / base))
        lines.append("| PO export, %d entries, against msgcat on the same file (%s) | at most ×1.0 | %s (×%.2f) | %s |" % (
            SIDE_SIZE, fmt_ms(base), fmt_ms(ms), ms / base, "met" if ok else "MISSED"))
    linear_ok = not any("faster than linearly" in f for f in failures)
    lines.append("| linear growth of every operation | ×%.0f for ten times the entries | see above | %s |" %
                 (LINEAR_LIMIT, "met" if linear_ok else "MISSED"))

    table = "\n".join(lines)
    with open(os.path.join(build, "bench-results.md"), "w") as f:
        f.write(table + "\n")
    print("\n" + table + "\n")
    if failures:
        print("Targets missed:\n  " + "\n  ".join(failures))
        return 1
    print("Every target met.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
