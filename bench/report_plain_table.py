#!/usr/bin/python3
"""The baseline page of the report's size and first-paint rows: the same records as one
plain HTML table (index, phrase, count, outcome, time, fragment), no chart, no script.
Usage: report_plain_table.py RECORDS.jsonl OUT.html"""
import html
import json
import sys

with open(sys.argv[1], encoding="utf-8") as records, \
        open(sys.argv[2], "w", encoding="utf-8") as out:
    out.write("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>counts</title></head>"
              "<body><table><thead><tr><th>#</th><th>phrase</th><th>count</th><th>outcome</th>"
              "<th>time</th><th>fragment</th></tr></thead><tbody>\n")
    for line in records:
        r = json.loads(line)
        outcome = r["outcome"] + (": " + r["reason"] if r["reason"] else "")
        out.write("<tr><td>%d</td><td>%s</td><td>%s</td><td>%s</td><td>%s</td><td>%s</td></tr>\n" % (
            r["index"], html.escape(r["phrase"]), "" if r["count"] is None else r["count"],
            html.escape(outcome), r["time"], html.escape(r["fragment"])))
    out.write("</tbody></table></body></html>\n")
