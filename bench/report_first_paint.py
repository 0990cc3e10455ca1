#!/usr/bin/python3
"""Headless Chromium's time to the first paint of each page (first-contentful-paint) and
to its load event, in milliseconds, each the best of RUNS fresh loads.
Usage: report_first_paint.py RUNS PAGE.html... (one line per page: paint load)"""
import os
import shutil
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

runs = int(sys.argv[1])
profile = tempfile.mkdtemp(prefix="phrasecount-bench-")
options = webdriver.ChromeOptions()
options.binary_location = "/usr/bin/chromium"
for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--window-size=1200,900",
             "--user-data-dir=" + profile):
    options.add_argument(flag)
if os.geteuid() == 0:
    options.add_argument("--no-sandbox")
driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
driver.set_page_load_timeout(600)
try:
    for page in sys.argv[2:]:
        paints, loads = [], []
        for _ in range(runs):
            driver.get("about:blank")
            driver.get("file://" + os.path.abspath(page))
            paint, load = driver.execute_script(
                "const p = performance.getEntriesByName('first-contentful-paint')[0];"
                "const n = performance.getEntriesByType('navigation')[0];"
                "return [p ? p.startTime : -1, n.loadEventEnd];")
            paints.append(paint)
            loads.append(load)
        print("%.0f %.0f" % (min(paints), min(loads)))
finally:
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)
