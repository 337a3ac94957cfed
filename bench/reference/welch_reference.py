#!/usr/bin/python3
"""Reference figures for the spectrum loader: scipy.signal.welch on the same
two recordings that bench_signal_spectrum analyses, in the same run.

Run with Debian's python3 and its packages python3-numpy and python3-scipy
(not part of CI):

    /usr/bin/python3 bench/reference/welch_reference.py \
        --bench build/bench/bench/bench_signal_spectrum [--dir /tmp/irr-bench-signal]

The benchmark program writes its recordings (two 3-minute 48 kHz stereo 24-bit
WAVs) into --dir, and this script then times on those files:
  * scipy.io.wavfile read + scipy.signal.welch (Hann, 16384-point segments,
    50% overlap, no detrending, as the loader's "Auto" block at 48 kHz),
  * scipy.signal.welch alone on samples already in memory,
and prints the ratios to the loader's time and to its FFTs alone.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
import scipy
import scipy.io.wavfile
import scipy.signal

FILES = ("recording_a.wav", "recording_b.wav")
BLOCK = 16384  # the loader's "Auto" Welch block at 48 kHz


def run_benchmark(binary, folder, repetitions):
    env = dict(os.environ, IRR_BENCH_SIGNAL_DIR=folder)
    out = subprocess.run(
        [binary, "--benchmark_format=json", f"--benchmark_repetitions={repetitions}",
         "--benchmark_report_aggregates_only=true"],
        env=env, check=True, capture_output=True, text=True).stdout
    figures = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
            figures[b["run_name"].split("/")[0]] = b["real_time"] * unit
    return figures


def read(path):
    rate, data = scipy.io.wavfile.read(path)
    # 24-bit PCM comes back as int32 with the samples in the top three bytes.
    return rate, data.astype(np.float64) / 2147483648.0


def welch(rate, samples):
    return scipy.signal.welch(samples, fs=rate, window="hann", nperseg=BLOCK, noverlap=BLOCK // 2,
                              detrend=False, scaling="spectrum", axis=0)


def best_of(runs, action):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return float(np.median(times))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bench", help="path of bench_signal_spectrum (runs it first, on the same files)")
    parser.add_argument("--dir", help="folder of the recordings (kept); a temp folder when not given")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    folder = args.dir or tempfile.mkdtemp(prefix="irr-bench-signal-")
    ours = {}
    if args.bench:
        ours = run_benchmark(args.bench, folder, args.runs)
    paths = [os.path.join(folder, name) for name in FILES]
    missing = [p for p in paths if not os.path.exists(p)]
    if missing:
        sys.exit(f"missing {missing}: run with --bench so that the benchmark writes them")

    loaded = [read(p) for p in paths]
    read_and_welch = best_of(args.runs, lambda: [welch(*read(p)) for p in paths])
    welch_only = best_of(args.runs, lambda: [welch(rate, s) for rate, s in loaded])

    print(f"numpy {np.__version__}, scipy {scipy.__version__}, files in {folder}")
    print(f"scipy read + welch, two files : {read_and_welch * 1e3:8.1f} ms")
    print(f"scipy welch alone, two files  : {welch_only * 1e3:8.1f} ms")
    if ours:
        load = ours["BM_LoadTwoRecordingsAuto"]
        ffts = ours["BM_FftsAloneOfTheSameLoads"]
        decode = ours["BM_ReadTwoRecordingsAlone"]
        print(f"ours: load two spectra (Auto)  : {load * 1e3:8.1f} ms")
        print(f"ours: their FFTs alone        : {ffts * 1e3:8.1f} ms")
        print(f"ours: decoding the files alone : {decode * 1e3:8.1f} ms")
        print(f"scipy (read + welch) / ours    : {read_and_welch / load:6.2f}x  (aim >= 5)")
        print(f"scipy (welch alone) / ours     : {welch_only / load:6.2f}x")
        print(f"ours / our FFTs alone          : {load / ffts:6.2f}x  (aim <= 1.5)")
    if not args.dir:
        for p in paths:
            os.remove(p)
        os.rmdir(folder)


if __name__ == "__main__":
    main()
