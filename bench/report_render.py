#!/usr/bin/env python3
"""How fast the sample report renders in headless Chromium, by the size of the log.

usage: report_render.py --program REPORT_FROM_LOG --generator LOG_FIGURES [--runs N]
                        [--templates DIR] [--screenshots DIR]

For the first 3 entries and the whole of the 14-entry sample log and generated logs of 1,000,
10,000 and 100,000 entries (`log_figures generate`), the real program makes Report.htm from its
list. The pages are then loaded in turn, RUNS rounds (so that a slow spell of the machine falls
on every size alike), and these are measured, each the median of the runs:
  chart drawn   from the start of the navigation to the chart, summary and table built, as
                the page records it (performance.now() when its script is done)
  first frame   to the first frame painted after that, as the page records it
  new browser   from starting a new headless Chromium for the page to that first frame, as
                seen from outside
Prints a Markdown table with each figure's ratio to the 14-entry report, and the new browser's
also to the 3-entry report. With --screenshots, also writes report-N-screen.png and
report-N-print.png (first page of Chromium's print to PDF with the print dialog's defaults on
A4, through pdftoppm) for 14 and 100,000 entries, and for the 40-entry log of the report tests
with its typing slips and the settings filled in (report-40-settings-*: also the second printed
page and the page on a phone's 400 pixels). Every browser's clock shows a day after the last
entry of every log (the 40 entries: the report tests' day), so that no entry counts as dated
after today.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(REPO, "tests", "report"))

import cases  # noqa: E402
import headless  # noqa: E402
from check_reports import make_report  # noqa: E402

SIZES = (3, 14, 1000, 10000, 100000)
SHOTS = (14, 100000)
# The day the browsers' clocks show: after the last entry of every log (the generated ones run
# one a day from 1990 to 2263), so that the page counts none of them as dated after today.
TODAY = "2264-01-01"


def build(directory, size, args):
    os.makedirs(directory, exist_ok=True)
    if size in (3, 14):
        # The sample log of the report tests: fourteen weeks of a diet.
        return make_report(args.program, args.templates, directory, cases.SAMPLE[:size])
    subprocess.run([args.generator, "generate", str(size), os.path.join(directory, "diet.dat")], check=True)
    return make_report(args.program, args.templates, directory)


def wait_drawn(browser, report):
    """The page's own times to its chart drawn and to the first frame after it, in seconds."""
    deadline = time.monotonic() + 120
    while True:
        state = browser.evaluate("[document.body.getAttribute('data-report'), document.body.getAttribute("
                                 "'data-drawn-ms'), document.body.getAttribute('data-painted-ms'), "
                                 "document.body.getAttribute('data-script-error')]")
        if state[3]:
            raise SystemExit("%s: script error %s" % (report, state[3]))
        if state[0] == "ready" and state[2] is not None:
            return float(state[1]) / 1000, float(state[2]) / 1000
        if time.monotonic() > deadline:
            raise SystemExit("%s: the chart was not drawn in time" % report)
        time.sleep(0.02)


def measure_once(browser, report):
    """One load in the running browser and one in a new browser started for the page."""
    browser.open(report, timeout=300)
    drawn, painted = wait_drawn(browser, report)
    # As a reader meets it: a browser started for the page, until the chart is on screen.
    start = time.monotonic()
    with headless.Browser() as fresh:
        fresh.set_today(TODAY)
        fresh.open(report, timeout=300)
        wait_drawn(fresh, report)
        cold = time.monotonic() - start
    return drawn, painted, cold


def screenshots(browser, report, size, out, today=TODAY, pages=1, phone=False):
    """report-SIZE-screen.png, the first `pages` printed pages (report-SIZE-print.png, then
    report-SIZE-print-2.png) and with `phone` the page at 400 pixels (report-SIZE-400px.png)."""
    browser.set_today(today)
    browser.open(report, timeout=300)
    time.sleep(0.5)
    made = [os.path.join(out, "report-%s-screen.png" % size)]
    browser.screenshot(made[0], full_height=1400)
    with tempfile.TemporaryDirectory() as tmp:
        pdf = os.path.join(tmp, "report.pdf")
        browser.print_pdf(pdf)
        for page in range(1, pages + 1):
            name = os.path.join(out, "report-%s-print%s" % (size, "" if page == 1 else "-%d" % page))
            subprocess.run(["pdftoppm", "-png", "-r", "80", "-f", str(page), "-l", str(page), "-singlefile", pdf, name],
                           check=True)
            made.append(name + ".png")
    if phone:
        browser.page_call("Emulation.setDeviceMetricsOverride", width=400, height=1400, deviceScaleFactor=1, mobile=True)
        try:
            browser.open(report, timeout=300)
            time.sleep(0.5)
            made.append(os.path.join(out, "report-%s-400px.png" % size))
            browser.screenshot(made[-1])
        finally:
            browser.page_call("Emulation.clearDeviceMetricsOverride")
    browser.set_today(TODAY)
    print("screenshots: %s" % ", ".join(made), file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--generator", required=True)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--templates", default=os.path.join(REPO, "templates"))
    parser.add_argument("--screenshots")
    args = parser.parse_args()

    if args.screenshots:
        os.makedirs(args.screenshots, exist_ok=True)
    work = tempfile.mkdtemp(prefix="girth-report-bench.")
    figures = {}
    try:
        with headless.Browser(width=1000, height=1400) as browser:
            browser.set_today(TODAY)
            reports = {size: build(os.path.join(work, str(size)), size, args) for size in SIZES}
            # The sizes take turns, run by run, so that a slow spell of the machine falls on all
            # of them rather than on one size's runs.
            loads = {size: [] for size in SIZES}
            for _ in range(args.runs):
                for size in SIZES:
                    loads[size].append(measure_once(browser, reports[size]))
            for size in SIZES:
                figures[size] = tuple(statistics.median(load[k] for load in loads[size]) for k in range(3))
                figures[size] += (os.path.getsize(reports[size]) / 1e6,)
                if args.screenshots and size in SHOTS:
                    # The sample log on the report tests' day, the long one after its last entry.
                    screenshots(browser, reports[size], size, args.screenshots, cases.TODAY if size == 14 else TODAY)
            if args.screenshots:
                directory = os.path.join(work, "40-settings")
                report = make_report(args.program, args.templates, directory, cases.TYPED, cases.SETTINGS)
                screenshots(browser, report, "40-settings", args.screenshots, cases.TODAY, pages=2, phone=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    base, three = figures[14], figures[3]
    print("| Entries | Report.htm | Chart drawn | × 14 entries | First frame | × 14 entries "
          "| New browser to first frame | × 14 entries | × 3 entries |")
    print("|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for size in SIZES:
        drawn, painted, cold, megabytes = figures[size]
        print("| %s | %.2f MB | %.2f s | ×%.1f | %.2f s | ×%.1f | %.2f s | ×%.2f | ×%.2f |" % (
            "{:,}".format(size), megabytes, drawn, drawn / base[0], painted, painted / base[1], cold,
            cold / base[2], cold / three[2]))

if __name__ == "__main__":
    main()
