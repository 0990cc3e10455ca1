#!/usr/bin/env python3
"""The baseline of batch_bench: what users of this field write by hand, the same requests
with `requests` and the count cut with a regular expression.

    requests_count.py HOST PHRASE_FILE LOG_FILE

Writes phrase:fragment lines (GBK, CR LF) to LOG_FILE, flushed one by one, and prints the
number of phrases and the CPU seconds of the loop (interpreter start-up and imports left
out, as the batch side leaves out its process start).
"""
import re
import sys
import time

import requests

PREFIX = "http://{}/s?bs=%22%CD%B7%B3%EF%B5%CD%BF%AA%22&f=8&wd="
# 网页约 ... 用时 in GBK: the fragment runs from the first label up to the second.
FRAGMENT = re.compile(rb"\xcd\xf8\xd2\xb3\xd4\xbc.*?(?=\xd3\xc3\xca\xb1)", re.S)


def main():
    host, phrase_file, log_file = sys.argv[1:4]
    with open(phrase_file, "rb") as f:
        phrases = re.split(rb"\r\n|\r|\n", f.read())
    if phrases and phrases[-1] == b"":
        phrases.pop()
    prefix = PREFIX.format(host)
    session = requests.Session()
    session.headers.clear()
    session.headers.update({
        "Accept": "text/html, */*",
        "Accept-Encoding": "identity",
        "User-Agent": "Mozilla/3.0 (compatible; Indy Library)",
    })
    start = time.process_time()
    with open(log_file, "wb") as log:
        for phrase in phrases:
            address = prefix + "".join("%%%02X" % b for b in phrase)
            try:
                answer = session.get(address, timeout=30, allow_redirects=False)
                found = FRAGMENT.search(answer.content) if answer.status_code == 200 else None
                fragment = found.group(0) if found else b""
            except requests.RequestException:
                fragment = b""
            log.write(phrase + b":" + fragment + b"\r\n")
            log.flush()
    print(len(phrases), "%.6f" % (time.process_time() - start))


if __name__ == "__main__":
    main()
