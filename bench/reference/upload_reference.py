#!/usr/bin/python3
"""Reference figure for the IR upload chain: a numpy FFT of 2^20 points, timed
in the same run as bench_signal_upload, and the chain's cost as a share of it.

Run with Debian's python3 and its package python3-numpy (not part of CI):

    /usr/bin/python3 bench/reference/upload_reference.py \\
        --bench build/bench/bench/bench_signal_upload [--runs 9]

numpy.fft.rfft of 2^20 random doubles is timed (median of --runs batches)
right before and right after the benchmark, which reports the median of
--runs repetitions of each upload chain (a 44.1 kHz file in, the slot image
out) for its seven kinds of IR. The aim is a chain of at most 0.3x the FFT.
"""
import argparse
import json
import subprocess
import time

import numpy as np

KINDS = ("cabinet", "mixed phase", "smooth", "cabinet + DC 0.02", "noise fading 18 dB", "cabinet + DC 0.001",
         "long tail + DC 0.02")


def numpy_fft(runs):
    samples = np.random.default_rng(1).standard_normal(1 << 20)
    np.fft.rfft(samples)  # numpy plans and caches on first use
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        for _ in range(10):
            np.fft.rfft(samples)
        times.append((time.perf_counter() - start) / 10)
    return float(np.median(times))


def chain_medians(binary, runs):
    out = subprocess.run(
        [binary, "--benchmark_filter=BM_UploadChain", "--benchmark_format=json",
         f"--benchmark_repetitions={runs}", "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    figures = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
            figures[int(b["run_name"].split("/")[1])] = b["real_time"] * unit
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bench", required=True, help="path of bench_signal_upload")
    parser.add_argument("--runs", type=int, default=9)
    args = parser.parse_args()

    before = numpy_fft(args.runs)
    chains = chain_medians(args.bench, args.runs)
    after = numpy_fft(args.runs)
    fft = (before + after) / 2
    print(f"numpy {np.__version__}: rfft of 2^20 points {fft * 1e3:7.2f} ms "
          f"(before {before * 1e3:.2f}, after {after * 1e3:.2f})")
    for kind, seconds in sorted(chains.items()):
        print(f"upload chain, {KINDS[kind]:<20}: {seconds * 1e3:7.2f} ms = {seconds / fft:5.2f}x the FFT"
              "  (aim <= 0.3)")


if __name__ == "__main__":
    main()
