#!/usr/bin/env python3
"""Renders reports made from the sample templates in headless Chromium and checks what they show.

usage: check_reports.py --program REPORT_FROM_LOG [--templates DIR] [--keep DIR] [--only NAME]
           every log of cases.py: diet.dat is written, the real program (report_from_log)
           makes Report.htm from it with the templates, and the page must show what the case
           expects
       check_reports.py --dir DIR...
           each DIR/Report.htm made elsewhere (by the end-to-end test, say): the checks that
           hold for every page; a screenshot goes to DIR/report.png

Every page, besides its case's own expectations: asks for nothing outside itself, logs no
error, finishes its script, reads every line of the plain text at its end, holds no element
or handler that only a value could have put there, draws each line left to right inside its
panel, lists the table's dates newest first and the list's order one click away. A case may
also print the page (A4 and Letter, the print dialog's defaults) and download its CSV.
Prints one line per page and a closing "N passed, M failed"; exits 1 when any page failed.
"""

import argparse
import csv
import io
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import cases  # noqa: E402
import headless  # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))
KEYS = ("DATE", "WEIGHT", "CHEST", "NECK", "ARM", "LEG", "WAIST")

# The width of the printed page's content in CSS pixels: A4 less the print dialog's default
# margins of 0.4 in on each side (Letter is wider).
PRINT_WIDTH = round((8.27 - 0.8) * 96)

PRINT_PROBE = """(() => {
  const shown = (n) => !!n && n.getClientRects().length > 0;
  // The smallest chart label as printed, in points: its size times the panel's scale.
  const sizes = [...document.querySelectorAll('svg.panel text')].filter(shown).map((t) =>
    parseFloat(getComputedStyle(t).fontSize) * t.getScreenCTM().a * 0.75);
  const width = document.documentElement.clientWidth;
  return {
    printedRows: [...document.querySelectorAll('#log-view tr.entry')].filter(shown).length,
    printedMeans: [...document.querySelectorAll('#log-view tr.mean')].filter(shown).map((r) =>
      r.cells[0].firstChild.textContent.trim()),
    panels: [...document.querySelectorAll('svg.panel')].filter(shown).length,
    listShown: shown(document.getElementById('list-view')),
    // The months' open and closed marks are for the screen.
    toggles: [...document.querySelectorAll('.month-head button')].filter((b) => shown(b) &&
      !['none', 'normal', ''].includes(getComputedStyle(b, '::before').content)).length,
    summaryShown: shown(document.getElementById('summary')),
    smallestLabelPt: sizes.length ? Math.round(Math.min(...sizes) * 10) / 10 : null,
    // What reaches past the right edge of the paper.
    overflowing: [...document.body.querySelectorAll('*')].filter((n) => shown(n) &&
      n.getBoundingClientRect().right > width + 0.5).map((n) => n.tagName + '.' + n.className).slice(0, 5),
  };
})()"""


# The page on a phone's screen: what is cut off at the screen's edges (outside any part that
# scrolls within itself), the smallest chart label in screen pixels, and the page's own width.
NARROW_PROBE = """(() => {
  const shown = (n) => !!n && n.getClientRects().length > 0;
  const width = document.documentElement.clientWidth;
  const scrolls = (n) => {
    for (let p = n.parentElement; p && p !== document.body; p = p.parentElement) {
      if (['auto', 'scroll'].includes(getComputedStyle(p).overflowX)) return true;
    }
    return false;
  };
  const sizes = [...document.querySelectorAll('svg.panel text')].filter(shown).map((t) =>
    parseFloat(getComputedStyle(t).fontSize) * t.getScreenCTM().a);
  return {
    width: width,
    pageWidth: document.documentElement.scrollWidth,
    cut: [...document.body.querySelectorAll('*')].filter((n) => shown(n) && !scrolls(n) &&
      (n.getBoundingClientRect().right > width + 0.5 || n.getBoundingClientRect().left < -0.5))
      .map((n) => n.tagName + '.' + n.className + ' ' + (n.textContent || '').trim().slice(0, 20)).slice(0, 5),
    smallestLabelPx: sizes.length ? Math.round(Math.min(...sizes) * 10) / 10 : null,
    panels: [...document.querySelectorAll('svg.panel')].filter(shown).length,
  };
})()"""


class Listener:
    """A web server on the loopback address that counts the requests it gets: a page made from
    values that name it must never ask it for anything."""

    def __init__(self):
        import http.server
        import threading
        listener = self
        self.requests = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):  # noqa: N802 (the library's name)
                listener.requests.append(self.path)
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.end_headers()
                self.wfile.write(b"<title>not the report</title>All entries deleted")

            do_POST = do_GET

            def log_message(self, *args):
                pass

        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = "http://127.0.0.1:%d/" % self._server.server_address[1]
        threading.Thread(target=self._server.serve_forever, daemon=True).start()

    def close(self):
        self._server.shutdown()
        self._server.server_close()


def write_log(path, entries, server=None):
    """diet.dat as Girthminder writes it: earliest added first, CR LF line ends. A value is
    text (written as UTF-8, "{server}" in it naming the listening server) or bytes as they are."""
    with open(path, "wb") as f:
        f.write(b"CREATOR=GIRTHMINDER 1.0")
        for entry in entries:
            for key, value in zip(KEYS, entry):
                if isinstance(value, str):
                    value = value.replace("{server}", server or "http://127.0.0.1:9/").encode("utf-8")
                f.write(b"\r\n" + key.encode() + b"=" + value)
            f.write(b"\r\n")


def generated_entries(count):
    """One entry a day from 1990-01-01, weights drifting as a long diet does."""
    rng = random.Random(1990)
    day = 7305  # 1990-01-01 in days from 1970-01-01
    weight = 96.0
    import datetime
    epoch = datetime.date(1970, 1, 1)
    for i in range(count):
        weight += rng.uniform(-0.35, 0.33)
        weight = weight + 2 if weight < 68 else weight - 2 if weight > 118 else weight
        fat = (weight - 68) / 50
        text = "%.1f" % weight
        if rng.random() < 0.15:
            text = text.replace(".", ",")
        girths = tuple(str(round(c + rng.uniform(-1, 1))) for c in
                       (94 + 18 * fat, 37 + 6 * fat, 29 + 9 * fat, 53 + 12 * fat, 80 + 32 * fat))
        yield ((epoch + datetime.timedelta(days=day + i)).isoformat(), text) + girths


def fill_settings(page, settings):
    """The page template with its settings filled in as a user does: between the quotes."""
    with open(page, encoding="ascii") as f:
        text = f.read()
    for name, value in settings.items():
        empty = '<meta name="report-%s" content="">' % name
        if empty not in text:
            raise RuntimeError("no empty setting %s in %s" % (name, page))
        text = text.replace(empty, '<meta name="report-%s" content="%s">' % (name, value))
    with open(page, "w", encoding="utf-8") as f:  # as an editor saves it today
        f.write(text)


def make_report(program, templates, directory, entries=None, settings=None, server=None):
    """Report.htm made by the real program in `directory`, from `entries` or, without them,
    from the diet.dat that is there."""
    os.makedirs(directory, exist_ok=True)
    if entries is not None:
        write_log(os.path.join(directory, "diet.dat"), entries, server)
    for name in ("ReportOutter.htm", "ReportInner.htm"):
        shutil.copy(os.path.join(templates, name), directory)
    if settings:
        fill_settings(os.path.join(directory, "ReportOutter.htm"), settings)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    run = subprocess.run([os.path.abspath(program)], cwd=directory, env=env, capture_output=True, text=True, timeout=300)
    if run.returncode != 0:
        raise RuntimeError("report_from_log failed: %s" % run.stderr.strip()[-500:])
    return os.path.join(directory, "Report.htm")


def lookup(result, path):
    value = result
    for part in path.split("."):
        if not isinstance(value, dict) or part not in value:
            return KeyError(path)
        value = value[part]
    return value


def compare(result, path, want):
    got = lookup(result, path)
    if isinstance(got, KeyError):
        return "%s: not on the page" % path
    if isinstance(want, tuple):
        description, predicate = want
        try:
            ok = predicate(got, result) if predicate.__code__.co_argcount == 2 else predicate(got)
        except (TypeError, KeyError):
            ok = False
        return None if ok else "%s: %r, expected %s" % (path, got, description)
    return None if got == want else "%s: %r, expected %r" % (path, got, want)


def common_problems(browser, result, blocked=False):
    """What must hold for every page the templates make, whatever the log."""
    problems = []
    requests = browser.requests()
    if requests:
        problems.append("the page asked for %s" % requests[:3])
    errors = browser.errors()
    if blocked:
        errors = [e for e in errors if "Content Security Policy" not in e]
    if errors:
        problems.append("console errors: %s" % errors[:3])
    if result["error"]:
        problems.append("script error: %s" % result["error"])
    if result["ready"] != "ready":
        problems.append("the page's script did not finish")
        return problems
    if result["entries"] + result["garbled"] != result["plainRows"]:
        problems.append("read %s entries of %s lines" % (result["entries"], result["plainRows"]))
    if result["plainTableShown"]:
        problems.append("the plain lines are shown beside the script's own table")
    if result["foreign"]:
        problems.append("elements a value put into the page: %s" % result["foreign"][:5])
    for key, panel in result["panels"].items():
        if not panel["points"] or not panel["leftToRight"] or not panel["inside"]:
            problems.append("panel %s: line of %d points, left to right %s, inside %s"
                            % (key, panel["points"], panel["leftToRight"], panel["inside"]))
    iso = [d for d in result["dateOrder"] if len(d) == 10 and d[4] == "-" and d[7] == "-"]
    if iso != sorted(iso, reverse=True):
        problems.append("the table is not newest first: %s" % iso[:10])
    if "listOrder" in result and result["listOrder"] != result["plainOrder"][:len(result["listOrder"])]:
        problems.append("the list order differs from the list: %s" % result["listOrder"][:5])
    if result["order"] != "date":
        problems.append("the table did not come back to date order")
    return problems


def pdf_pages(browser, paper):
    """The page printed on `paper` with the print dialog's defaults: its page count and the
    text of its first two pages."""
    with tempfile.TemporaryDirectory() as tmp:
        pdf = os.path.join(tmp, "report.pdf")
        browser.print_pdf(pdf, paper)
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
        pages = int(next(line.split()[1] for line in info.splitlines() if line.startswith("Pages:")))
        text = [subprocess.run(["pdftotext", "-f", str(n), "-l", str(n), pdf, "-"], capture_output=True,
                               text=True, check=True).stdout if n <= pages else "" for n in (1, 2)]
    browser.page_call("Emulation.setEmulatedMedia", media="screen")
    return {"pages": pages, "page1": text[0], "page2": text[1]}


# The page's two CSV files: the link, the cell separator, the decimal separator, and the
# options LibreOffice Calc imports such a file with (separator, quote, UTF-8, first line, column
# types, language: English (USA) or German (Germany)).
CSV_VARIANTS = {
    "comma": ("#csv-link", ",", ".", "44,34,76,1,,1033"),
    "semicolon": ("#csv-comma-link", ";", ",", "59,34,76,1,,1031"),
}
SOFFICE = shutil.which("soffice") or shutil.which("libreoffice")


def calc_cells(path, options):
    """The cells LibreOffice Calc makes of a CSV file with the import `options`, row by row, each
    as (type, value): "float" with the number for a number, else ("string", text). None when
    LibreOffice is not installed."""
    if not SOFFICE:
        return None
    import xml.etree.ElementTree as ET
    out = os.path.dirname(path)
    profile = "file://" + os.path.join(out, "lo-profile")
    subprocess.run([SOFFICE, "-env:UserInstallation=" + profile, "--headless", "--infilter=CSV:" + options,
                    "--convert-to", "fods", "--outdir", out, path], check=True, capture_output=True, timeout=180)
    ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
          "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
          "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}
    q = lambda prefix, name: "{%s}%s" % (ns[prefix], name)  # noqa: E731
    rows = []
    for row in ET.parse(os.path.splitext(path)[0] + ".fods").iter(q("table", "table-row")):
        cells = []
        for cell in row.findall(q("table", "table-cell")):
            kind = cell.get(q("office", "value-type"))
            value = float(cell.get(q("office", "value"))) if kind == "float" else \
                "".join(p.text or "" for p in cell.iter(q("text", "p")))
            cells += [(kind or "empty", value)] * int(cell.get(q("table", "number-columns-repeated"), "1"))
        rows.append(cells)
    return rows


def csv_download(browser, link, separator, point, calc_options):
    """What the page's CSV download at `link` holds, read as a spreadsheet does: its byte-order
    mark, its text, its rows as Python's csv module splits them, the rows by their first cell,
    the cells of the numeric columns that do not read as a number in the file's own decimal
    form and, where LibreOffice is installed, those that Calc imports as something else."""
    with tempfile.TemporaryDirectory() as tmp:
        path = browser.download(link, tmp)
        with open(path, "rb") as f:
            raw = f.read()
        named = os.path.join(tmp, "log.csv")
        os.rename(path, named)
        calc = calc_cells(named, calc_options)
    text = raw.decode("utf-8-sig")
    try:
        # The cells as a reader that follows RFC 4180 splits them.
        rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=separator, strict=True))
    except csv.Error as error:
        rows = "not RFC 4180: %s" % error
    got = {"bom": raw.startswith(b"\xef\xbb\xbf"), "text": text, "rows": rows, "byDate": {}, "notNumbers": None}
    if isinstance(rows, list) and rows:
        numeric = [k for k, name in enumerate(rows[0]) if name.endswith(("(kg)", "(cm)"))]
        got["byDate"] = {r[1] if len(r) > 1 else r[0]: r for r in rows[1:] if r}
        got["notNumbers"] = []
        got["numbers"] = 0
        for r in rows[1:]:
            for k in numeric:
                cell = r[k] if k < len(r) else ""
                if cell == "":
                    continue
                try:
                    float(cell.replace(point, ".") if point != "." else cell)
                    got["numbers"] += 1
                except ValueError:
                    got["notNumbers"].append(cell)
        if calc is not None:
            # Calc's cells of the same columns: each non-empty one must be a number, the same.
            got["calc"] = {"header": [value for _, value in calc[0][:len(rows[0])]], "notNumbers": [], "numbers": 0}
            for r, c in zip(rows[1:], calc[1:]):
                for k in numeric:
                    if k < len(r) and r[k] != "":
                        kind, value = c[k] if k < len(c) else ("empty", "")
                        if kind == "float" and abs(value - float(r[k].replace(",", "."))) < 1e-9:
                            got["calc"]["numbers"] += 1
                        else:
                            got["calc"]["notNumbers"].append((r[k], kind, value))
    return got


def check_page(browser, report, case=None, listener=None):
    """Returns (problems, result) for one Report.htm."""
    scripts = case["scripts"] if case else True
    browser.open(report, scripts=scripts, timeout=180)
    if not scripts:
        result = {
            "plainTableShown": bool((browser.box_of("#entries") or (0, 0, 0, 0))[3]),
            "scriptOffShown": bool((browser.box_of("#script-off") or (0, 0, 0, 0))[3]),
            "plainText": browser.text_of("#entries"),
        }
        problems = []
    else:
        if listener:
            time.sleep(0.5)  # time for a refresh or a late request to come
        with open(os.path.join(HERE, "probe.js"), encoding="utf-8") as f:
            result = browser.evaluate(f.read(), timeout=120)
        if listener:
            result["serverRequests"] = list(listener.requests)
        problems = common_problems(browser, result, case and case["blocked"])
    if case:
        problems += [p for p in (compare(result, path, want) for path, want in case["expect"].items()) if p]
        if case["printed"]:
            browser.page_call("Emulation.setEmulatedMedia", media="print")
            browser.page_call("Emulation.setDeviceMetricsOverride", width=PRINT_WIDTH, height=1000,
                              deviceScaleFactor=1, mobile=False)
            try:
                printed = browser.evaluate(PRINT_PROBE)
            finally:
                browser.page_call("Emulation.clearDeviceMetricsOverride")
                browser.page_call("Emulation.setEmulatedMedia", media="screen")
            problems += ["printed " + p for p in (compare(printed, path, want)
                                                  for path, want in case["printed"].items()) if p]
        if case["narrow"]:
            width, expect = case["narrow"]
            browser.page_call("Emulation.setDeviceMetricsOverride", width=width, height=900, deviceScaleFactor=1,
                              mobile=True)
            try:
                browser.open(report, timeout=180)
                narrow = browser.evaluate(NARROW_PROBE)
                if case.get("shot"):
                    browser.screenshot(case["shot"])
            finally:
                browser.page_call("Emulation.clearDeviceMetricsOverride")
                browser.open(report, timeout=180)
            problems += ["at %d px %s" % (width, p) for p in (compare(narrow, path, want)
                                                             for path, want in expect.items()) if p]
        for paper, expect in case["pdf"].items():
            pages = pdf_pages(browser, paper)
            problems += ["%s print %s" % (paper, p) for p in (compare(pages, path, want)
                                                             for path, want in expect.items()) if p]
        for variant, expect in (("comma", case["csv"]), ("semicolon", case["csv_semicolon"])):
            if not expect:
                continue
            try:
                got = csv_download(browser, *CSV_VARIANTS[variant])
            except headless.ChromiumError as error:
                problems.append("CSV (%s): no download (%s)" % (variant, str(error).splitlines()[0]))
                continue
            # Calc's reading is checked where LibreOffice is installed; elsewhere there is none.
            checked = {path: want for path, want in expect.items() if "calc" in got or not path.startswith("calc.")}
            problems += ["CSV (%s) %s" % (variant, p) for p in (compare(got, path, want)
                                                              for path, want in checked.items()) if p]
    return problems, result


def run_cases(args):
    page = os.path.join(args.templates, "ReportOutter.htm")
    with open(page, encoding="utf-8", errors="replace") as f:
        has_policy = "script-src 'sha256-" in f.read()
    if has_policy:
        # A stale checksum keeps the script from running: say so plainly before any case.
        problem = subprocess.run([sys.executable, os.path.join(HERE, "script_hash.py"), page],
                                 capture_output=True, text=True)
        if problem.returncode != 0:
            print("FAIL: " + problem.stdout.strip())
            return 1
    work = args.keep or tempfile.mkdtemp(prefix="girth-report.")
    passed = failed = 0
    listener = Listener()
    try:
        with headless.Browser() as browser:
            for number, case in enumerate(cases.CASES):
                if args.only and args.only not in case["name"]:
                    continue
                directory = os.path.join(work, "%02d-%s" % (number, case["name"].replace(" ", "-").replace(",", "")))
                entries = list(generated_entries(case["generate"])) if case["generate"] else case["entries"]
                start = time.monotonic()
                try:
                    report = make_report(args.program, args.templates, directory, entries, case["settings"],
                                         listener.url)
                    listener.requests.clear()
                    browser.set_today(case["today"])
                    problems, result = check_page(browser, report, case, listener if case["listen"] else None)
                except (RuntimeError, headless.ChromiumError, subprocess.TimeoutExpired) as error:
                    problems, result = [str(error)], {}
                seconds = time.monotonic() - start
                if problems:
                    failed += 1
                    print("FAIL %s (%s)" % (case["name"], case["why"]))
                    for p in problems:
                        print("     " + p)
                else:
                    passed += 1
                    drawn = " drawn at %d ms" % result["drawnMs"] if result.get("drawnMs") else ""
                    print("ok   %s (%.1f s%s): %s" % (case["name"], seconds, drawn, case["why"]))
    finally:
        listener.close()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed or not passed else 0


def run_dirs(args):
    passed = failed = 0
    with headless.Browser() as browser:
        for directory in args.dir:
            report = os.path.join(directory, "Report.htm")
            try:
                problems, _ = check_page(browser, report)
                browser.screenshot(os.path.join(directory, "report.png"))
            except headless.ChromiumError as error:
                problems = [str(error)]
            print("%s %s" % ("FAIL" if problems else "ok  ", report))
            for p in problems:
                print("     " + p)
            passed, failed = passed + (not problems), failed + bool(problems)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", help="the report_from_log executable")
    parser.add_argument("--templates", default=os.path.join(REPO, "templates"))
    parser.add_argument("--keep", help="make the reports in this directory and keep them")
    parser.add_argument("--only", help="only the cases whose name holds this text")
    parser.add_argument("--dir", nargs="+", help="check DIR/Report.htm made elsewhere")
    args = parser.parse_args()
    if args.dir:
        return run_dirs(args)
    if not args.program:
        parser.error("--program or --dir is needed")
    return run_cases(args)


if __name__ == "__main__":
    sys.exit(main())
