#!/usr/bin/python3
"""N records of one run in the record shape (JSONL), counts spread over nine orders of
magnitude as the service's are (a few huge, most small), 2% without a count, 1% failed.
Usage: report_records.py N FILE [DAY]"""
import json
import random
import sys

n, path = int(sys.argv[1]), sys.argv[2]
day = int(sys.argv[3]) if len(sys.argv) > 3 else 17
random.seed(n + day)
with open(path, "w", encoding="utf-8") as out:
    for i in range(1, n + 1):
        second = i % 86400
        time = "2026-12-%02dT%02d:%02d:%02dZ" % (day, second // 3600, second // 60 % 60, second % 60)
        roll = random.random()
        if roll < 0.02:
            record = [None, "no count", "the page states no count", ""]
        elif roll < 0.03:
            record = [None, "failed", "the connection was reset", ""]
        else:
            count = int(10 ** random.uniform(0, 9) * random.random())
            record = [count, "ok", "", "百度为您找到相关结果约%s个" % format(count, ",")]
        out.write(json.dumps({"index": i, "phrase": "词语%d号" % i, "count": record[0],
                              "outcome": record[1], "reason": record[2], "time": time,
                              "host": "www.baidu.com", "fragment": record[3]},
                             ensure_ascii=False) + "\n")
