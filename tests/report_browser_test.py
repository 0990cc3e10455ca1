#!/usr/bin/python3
"""phrasecount-report's pages as a browser shows them: headless Chromium through Selenium
reads the rows and the chart marks, sorts and searches the table, and finds hostile text
left as text. Usage: report_browser_test.py PHRASECOUNT_REPORT"""
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

REPORT = None

HOSTILE = [
    '<img src=x onerror="document.title=\'pwned\'">',
    "</svg><script>document.title='pwned'</script>",
    "</script><script>document.title='pwned'</script>",
    "<!--<script>document.title='pwned'</script>",
    "a & b \"quoted\" 'single' \u2028 line",
]


def record(index, phrase, count, outcome="ok", reason="", time="2026-12-17T19:30:05Z",
           fragment=None):
    return {"index": index, "phrase": phrase, "count": count, "outcome": outcome,
            "reason": reason, "time": time, "host": "127.0.0.1:8080",
            "fragment": fragment if fragment is not None else
            ("网页约%s篇，用时" % count if count is not None else "")}


def numbered(n, time="2026-12-17T19:30:05Z"):
    """n phrases 词语1.. with counts spread over orders of magnitude; every 10th has none."""
    rows = []
    for i in range(1, n + 1):
        if i % 10 == 0:
            rows.append(record(i, "词语%d" % i, None, "no count", "the page states no count", time))
        else:
            rows.append(record(i, "词语%d" % i, (i * 7919) % 10 ** (1 + i % 8), time=time))
    return rows


class Browser:
    def __init__(self, folder):
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ("--headless", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--window-size=1200,900",
                     "--user-data-dir=" + os.path.join(folder, "profile")):
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)

    def open(self, path):
        self.driver.get("file://" + path)
        return self.driver


class ReportInBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="phrasecount-report-")
        cls.browser = Browser(cls.folder)

    @classmethod
    def tearDownClass(cls):
        cls.browser.driver.quit()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def report(self, *runs, name="report.html"):
        files = []
        for i, rows in enumerate(runs):
            path = os.path.join(self.folder, "run%d.jsonl" % i)
            with open(path, "w", encoding="utf-8") as out:
                for row in rows:
                    out.write(json.dumps(row, ensure_ascii=False) + "\n")
            files.append(path)
        page = os.path.join(self.folder, name)
        subprocess.run([REPORT, "-o", page] + files, check=True)
        return self.browser.open(page)

    def count(self, driver, selector):
        return len(driver.find_elements(By.CSS_SELECTOR, selector))

    def column(self, driver, number):
        return [td.text for td in driver.find_elements(
            By.CSS_SELECTOR, "#table tbody tr td:nth-child(%d)" % number)]

    def test_rows_and_marks_follow_the_records(self):
        for phrases in (1, 10, 150, 1234):
            with self.subTest(phrases=phrases):
                rows = numbered(phrases)
                counted = [r for r in rows if r["count"] is not None]
                driver = self.report(rows)
                self.assertEqual(self.count(driver, "#table tbody tr"), min(phrases, 100))
                self.assertEqual(self.count(driver, "#top-bars .bar"), min(len(counted), 20))
                self.assertEqual(self.count(driver, "#rank-curve .mark"), min(len(counted), 400))
                bins = {len(str(r["count"])) if r["count"] else 0 for r in counted}
                self.assertEqual(self.count(driver, "#spread .bar"), max(max(bins) + 1, 2))
                summary = [td.text for td in driver.find_elements(
                    By.CSS_SELECTOR, "#summary tbody td")]
                self.assertEqual(summary[1:4], ["{:,}".format(phrases), "{:,}".format(len(counted)),
                                                "{:,}".format(phrases - len(counted))])
                # The bars' hover text: the phrase and its count, largest first.
                top = max(counted, key=lambda r: r["count"])
                title = driver.find_element(By.CSS_SELECTOR, "#top-bars .bar title")
                self.assertEqual(title.get_attribute("textContent"),
                                 "%s: %s" % (top["phrase"], "{:,}".format(top["count"])))
                if phrases > 100:
                    last = driver.find_element(By.ID, "last")
                    last.click()
                    self.assertEqual(self.count(driver, "#table tbody tr"),
                                     phrases - (phrases - 1) // 100 * 100)
                    self.assertEqual(self.column(driver, 1)[-1], str(phrases))

    def test_hostile_text_stays_text(self):
        rows = [record(i + 1, phrase, 10 ** (9 - i)) for i, phrase in enumerate(HOSTILE)]
        rows.append(record(9, "plain", None, "failed", HOSTILE[0], fragment=HOSTILE[1]))
        driver = self.report(rows, [dict(r, time="2026-12-18T19:30:05Z",
                                         count=r["count"] and r["count"] * 3) for r in rows])
        self.assertEqual(driver.title, "Phrase counts: run0.jsonl, run1.jsonl")
        self.assertEqual(self.count(driver, "img"), 0)
        self.assertEqual(self.count(driver, "script"), 2)  # the rows' data and the page's own
        cells = driver.execute_script(
            "return [...document.querySelectorAll('#table tbody td.phrase')]"
            ".map(td => td.textContent)")
        self.assertEqual(cells[:len(HOSTILE)], HOSTILE)
        reason = driver.execute_script(
            "return document.querySelector('#table tbody tr:last-child td.outcome').textContent")
        self.assertEqual(reason, "failed: " + HOSTILE[0])
        fragment = driver.execute_script(
            "return document.querySelector('#table tbody tr:last-child td.fragment').textContent")
        self.assertEqual(fragment, HOSTILE[1])
        titles = driver.execute_script(
            "return [...document.querySelectorAll('#top-bars title')].map(t => t.textContent)")
        self.assertEqual([t.rsplit(": ", 1)[0] for t in titles], HOSTILE)
        for chart in ("top-bars", "rank-curve", "spread", "scatter", "over-time"):
            self.assertEqual(self.count(driver, "#%s" % chart), 1, chart)

    def test_table_sorts_and_searches(self):
        rows = numbered(250)
        driver = self.report(rows)
        counts = sorted((r["count"] for r in rows if r["count"] is not None), reverse=True)
        header = {th.get_attribute("data-column"): th
                  for th in driver.find_elements(By.CSS_SELECTOR, "#table th")}
        cases = [
            ("count", [("{:,}".format(c)) for c in counts[:100]], "descending"),
            ("count", None, "ascending"),
            ("phrase", sorted(r["phrase"] for r in rows)[:100], "ascending"),
            ("index", [str(i) for i in range(250, 150, -1)], None),
        ]
        for column, expected, direction in cases:
            with self.subTest(column=column, direction=direction):
                if column == "index":
                    header["index"].click()
                    header["index"].click()
                else:
                    header[column].click()
                number = {"index": 1, "phrase": 2, "count": 3}[column]
                shown = self.column(driver, number)
                if expected is None:
                    self.assertEqual(shown[:10], [""] * 10)  # the phrases without a count
                    continue
                self.assertEqual(shown, expected)
                if direction:
                    self.assertEqual(header[column].get_attribute("aria-sort"), direction)
        # From the keyboard: Enter on a heading sorts by it.
        header["count"].send_keys(Keys.ENTER)
        self.assertEqual(header["count"].get_attribute("aria-sort"), "descending")
        self.assertEqual(self.column(driver, 3), [("{:,}".format(c)) for c in counts[:100]])
        search = driver.find_element(By.ID, "search")
        for words, found in (("词语12", ["词语12"] + ["词语12%d" % i for i in range(10)]),
                             ("nothing like it", [])):
            with self.subTest(search=words):
                search.clear()
                search.send_keys(words)
                self.assertEqual(sorted(self.column(driver, 2)), sorted(found))
                if not found:
                    self.assertEqual(driver.find_element(By.ID, "shown").text, "No phrase matches.")

    def test_two_runs_show_the_change(self):
        before = numbered(30, "2026-12-17T10:00:00Z")
        after = [dict(r, time="2026-12-18T10:00:00Z") for r in numbered(30)]
        after[0] = dict(after[0], count=after[0]["count"] * 1000)  # the largest rise
        after[1] = dict(after[1], count=None, outcome="blocked", reason="verification page")
        driver = self.report(before, after)
        both = sum(1 for b, a in zip(before, after) if b["count"] is not None
                   and a["count"] is not None)
        self.assertEqual(self.count(driver, "#scatter .mark"), both)
        self.assertEqual(driver.find_element(By.CSS_SELECTOR, "#rises tbody td").text, "词语1")
        self.assertEqual([td.text for td in driver.find_elements(
            By.CSS_SELECTOR, "#earlier-only tbody td")],
            ["词语2", "{:,}".format(before[1]["count"]), "blocked: verification page"])
        self.assertEqual(self.count(driver, "#later-only tbody tr"), 0)
        self.assertEqual(self.count(driver, "#over-time .series"), 10)
        self.assertEqual(self.count(driver, "#over-time .series .mark"), 20)
        legend = [li.text for li in driver.find_elements(By.CSS_SELECTOR, ".legend li")]
        lines = driver.execute_script(
            "return [...document.querySelectorAll('#over-time .line title')]"
            ".map(t => t.textContent.split(': ')[0])")
        self.assertEqual(legend, lines)
        self.assertEqual(len(legend), 10)
        self.assertEqual(self.column(driver, 6)[:2], ["{:,}".format(before[0]["count"]), ""])
        self.assertEqual(self.column(driver, 7)[:2], ["\u00d71,000", ""])

    def test_page_loads_nothing_and_runs_no_other_script(self):
        driver = self.report(numbered(5))
        policy = driver.find_element(
            By.CSS_SELECTOR, 'meta[http-equiv="Content-Security-Policy"]').get_attribute("content")
        self.assertIn("default-src 'none'", policy)
        self.assertIn("script-src 'sha256-", policy)
        self.assertNotIn("unsafe", policy)
        self.assertTrue(driver.execute_script(
            "return document.body.classList.contains('scripted')"))  # its own script ran
        self.assertEqual(driver.execute_script(
            "return performance.getEntriesByType('resource').length"), 0)
        # A script put into the page afterwards is not run, and an image from a server on
        # loopback is never asked for.
        asked = []

        class Server(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                asked.append(self.path)
                self.send_response(204)
                self.end_headers()

            def log_message(self, *args):
                pass

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Server)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            page = os.path.join(self.folder, "report.html")
            with open(page, encoding="utf-8") as f:
                text = f.read()
            tampered = os.path.join(self.folder, "tampered.html")
            address = "http://127.0.0.1:%d" % server.server_address[1]
            with open(tampered, "w", encoding="utf-8") as f:
                f.write(text.replace(
                    "<h1>", "<script>document.title='ran'</script><img src='%s/x.png'>"
                    "<link rel=stylesheet href='%s/x.css'><h1>" % (address, address), 1))
            driver = self.browser.open(tampered)
            self.assertTrue(driver.execute_script(
                "return document.body.classList.contains('scripted')"))
            self.assertNotEqual(driver.title, "ran")
            self.assertEqual(asked, [])
        finally:
            server.shutdown()
            server.server_close()


class ReportProgram(unittest.TestCase):
    """The program as a script runs it: its exit statuses and messages, and a page that is
    written whole or not at all."""

    def test_statuses_and_messages(self):
        folder = tempfile.mkdtemp(prefix="phrasecount-report-")
        self.addCleanup(shutil.rmtree, folder, True)
        good = os.path.join(folder, "good.jsonl")
        with open(good, "w", encoding="utf-8") as out:
            out.write(json.dumps(record(1, "a", 5)) + "\n")
        bad = os.path.join(folder, "bad.jsonl")
        with open(bad, "w", encoding="utf-8") as out:
            out.write(json.dumps(record(1, "a", 5)) + "\n{\"index\": 2}\n")
        page = os.path.join(folder, "page.html")
        with open(page, "w") as out:
            out.write("the page before")
        cases = [
            ([], 2, "phrasecount-report: FILE is required"),
            (["-o", page, good, os.path.join(folder, "gone.jsonl")], 1,
             "phrasecount-report: %s cannot be opened: " % os.path.join(folder, "gone.jsonl")),
            (["-o", page, good, bad], 1, "phrasecount-report: %s: line 2: " % bad),
            (["-o", os.path.join(folder, "no such folder", "page.html"), good], 3,
             "phrasecount-report: The report cannot be written to "),
        ]
        for arguments, status, message in cases:
            with self.subTest(arguments=arguments):
                done = subprocess.run([REPORT] + arguments, capture_output=True, text=True)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertTrue(done.stderr.startswith(message), done.stderr)
                self.assertEqual(done.stdout, "")
                with open(page) as f:
                    self.assertEqual(f.read(), "the page before")
        self.assertEqual(sorted(os.listdir(folder)), ["bad.jsonl", "good.jsonl", "page.html"])
        done = subprocess.run([REPORT, good], capture_output=True)
        self.assertEqual(done.returncode, 0)
        self.assertTrue(done.stdout.startswith(b"<!DOCTYPE html>"))

if __name__ == "__main__":
    REPORT = os.path.abspath(sys.argv.pop(1))
    unittest.main()
