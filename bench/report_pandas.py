#!/usr/bin/python3
"""What a user writes by hand in place of phrasecount-report: pandas reads the records
(JSONL) and matplotlib draws the same ranked and spread charts, to one SVG file.
Usage: report_pandas.py RECORDS.jsonl OUT.svg"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import pandas as pd  # noqa: E402

records = pd.read_json(sys.argv[1], lines=True)
counted = records[records["outcome"] == "ok"].sort_values("count", ascending=False)
counts = counted["count"].to_numpy(dtype=float)

figure, (top, curve, spread) = plt.subplots(3, 1, figsize=(8, 14))
head = counted.head(20)
top.barh(head["phrase"][::-1], head["count"][::-1])
top.set_xscale("log")
top.set_title("The largest counts")
curve.loglog(np.arange(1, len(counts) + 1), np.maximum(counts, 1))
curve.set_xlabel("rank")
curve.set_title("Every count by its rank")
magnitude = np.where(counts > 0, np.floor(np.log10(np.maximum(counts, 1))) + 1, 0)
spread.bar(*np.unique(magnitude, return_counts=True))
spread.set_title("Counts by order of magnitude")
figure.savefig(sys.argv[2], format="svg")
