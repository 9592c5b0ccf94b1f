"""The table of logs for the sample report: each log, why it is there, and what the page must
show for it. check_reports.py turns each log into diet.dat, has the real program make
Report.htm from it, renders the page in headless Chromium and compares.

An entry is (date, weight, chest, neck, arm, leg, waist) as typed, in the order they were
added (the order of diet.dat); the program's list, and so the report's plain table, shows the
last added first.

Expectations name a value of probe.js's result by its path ("summary.weight.latest") and give
either the value itself or a (description, predicate) pair.
"""

import datetime


def weekly(start, weights, girths=None):
    """Entries one week apart from `start`, added in date order."""
    day = datetime.date.fromisoformat(start)
    entries = []
    for i, weight in enumerate(weights):
        g = girths[i] if girths else ("104", "40", "35", "60", "98")
        entries.append(((day + datetime.timedelta(weeks=i)).isoformat(), weight) + tuple(g))
    return entries


def at_least(n):
    return ("at least %s" % n, lambda v: v is not None and v >= n)


def at_most(n):
    return ("at most %s" % n, lambda v: v is not None and v <= n)


def contains(*parts):
    return ("containing %s" % ", ".join(repr(p) for p in parts), lambda v: v is not None and all(p in v for p in parts))


def excludes(part):
    return ("not containing %r" % part, lambda v: v is not None and part not in v)


def daily(start, weights):
    """One weight a day from `start`, girths left empty."""
    day = datetime.date.fromisoformat(start)
    return [((day + datetime.timedelta(days=i)).isoformat(), w, "", "", "", "", "") for i, w in enumerate(weights)]


def least_squares(xs, ys):
    """The straight line through (xs, ys) by least squares: (slope, intercept)."""
    n = len(xs)
    mx, my = sum(xs) / n, sum(ys) / n
    slope = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)
    return slope, my - slope * mx


def near(value, within):
    return ("within %s of %s" % (within, value), lambda v: v is not None and abs(v - value) <= within)


# Fourteen weeks of a diet that loses exactly half a kilo a week and a centimetre of waist every
# other week: every figure of the summary is known in advance.
SAMPLE = weekly(
    "2026-01-05",
    ["90.0", "89.5", "89.0", "88.5", "88.0", "87.5", "87.0", "86.5", "86.0", "85.5", "85.0", "84.5", "84.0", "83.5"],
    [("110", "42", "36", "62", str(100 - i // 2)) for i in range(14)])

CASES = []

# The day the pages are opened on, unless a case says otherwise: the page counts an entry dated
# after it as a slip, and works out an age from it.
TODAY = "2026-06-15"


def case(name, why, entries, expect, scripts=True, printed=None, generate=None, blocked=False, settings=None,
         pdf=None, csv=None, csv_semicolon=None, listen=False, today=TODAY, narrow=None):
    """`blocked`: the page's security policy is expected to refuse something the values hold.
    `settings`: the page template's settings filled in. `pdf`: per paper ("A4", "Letter"), what
    the page printed with the print dialog's defaults holds. `csv`: what the page's CSV download
    holds ("CSV for decimal commas": `csv_semicolon`). `listen`: the values name a server on the
    loopback address that must get no request.
    `today`: the day the browser's clock shows when the page opens. `narrow`: (width, what the
    page shows on a phone's screen of that width)."""
    CASES.append({"name": name, "why": why, "entries": entries, "expect": expect, "scripts": scripts,
                  "printed": printed or {}, "generate": generate, "blocked": blocked, "settings": settings,
                  "pdf": pdf or {}, "csv": csv or {}, "csv_semicolon": csv_semicolon or {}, "listen": listen,
                  "today": today, "narrow": narrow})


case("sample", "fourteen weekly entries: summary, weekly rates, moving average, six panels, both orders",
     SAMPLE, {
         "overview": "14 entries, 2026-01-05 to 2026-04-06",
         "summary.weight.first": "90.0 kg",
         "summary.weight.latest": "83.5 kg",
         "summary.weight.change": "\u22126.5 kg",
         "summary.weight.perWeek": "\u22120.50 kg",
         "summary.weight.recentPerWeek": "\u22120.50 kg",
         "summary.waist.change": "\u22126.0 cm",
         "summary.waist.count": "14",
         "heading": "Girthminder progress report",  # no settings: no name, no BMI, no goal
         "figures": {"lost": "Weight lost: 6.5 kg, 7.2 % of the first 90.0 kg (5 %: 4.5 kg, 10 %: 9.0 kg)"},
         "panels.weight.goalLines": 0,
         "csvLink": True,
         "note.shown": False,
         "note.values": 0,
         "panelOrder": ["weight", "chest", "neck", "arm", "leg", "waist"],
         "panels.weight.dots": 14,
         "panels.weight.trendPoints": 14,  # from the first entry on
         "panels.weight.leftToRight": True,
         "dateOrder": [e[0] for e in reversed(SAMPLE)],
         "listOrder": [e[0] for e in reversed(SAMPLE)],
         "groups": ["April 2026", "March 2026", "February 2026", "January 2026"],
         "openGroups": 4,  # a short log is open in full
     }, printed={"printedRows": 14, "panels": 6, "listShown": False})

case("unit typed once", "issue 1: \"83,1 kg\" was shown as \"83,1 kg kg\"",
     weekly("2026-02-02", ["84,0 kg", "83,6 kg", "83,1 kg"]), {
         "summary.weight.first": "84,0 kg",
         "summary.weight.latest": "83,1 kg",
         "summary.weight.change": "\u22120,9 kg",
         "summary.weight.latestNote": "2026-02-16",
         "note.values": 0,
     })

case("units converted", "issue 2: lb, st and in were charted as kg and cm",
     [("2026-03-02", "84.0", "104", "40", "35", "60", "100"),
      ("2026-03-09", "13 st 2 lb", "104", "40", "35", "60", "100"),
      ("2026-03-16", "185 lb", "41 in", "400 mm", "35cm", "60", "41.5 in")], {
         "summary.weight.latest": "83.9 kg",          # 185 x 0.45359237
         "summary.weight.latestNote": contains("185 lb"),
         "summary.waist.latest": "105.4 cm",          # 41.5 x 2.54
         "summary.chest.latest": "104.1 cm",
         "summary.neck.latest": "40.0 cm",
         "summary.arm.latest": "35.0 cm",
         "panels.weight.hi": at_most(90),             # 185 would need a far taller scale
         "panels.waist.hi": at_most(110),
         "panels.weight.dots": 3,
         "note.values": 0,
     })

case("stone and pounds", "st alone and \"st lb\" read as one weight",
     [("2026-03-02", "13 st", "", "", "", "", ""), ("2026-03-09", "12st 13", "", "", "", "", ""),
      ("2026-03-16", "12 st 12.5 lbs", "", "", "", "", "")], {
         "summary.weight.first": "82.6 kg",           # 182 lb
         "summary.weight.latest": "81.9 kg",          # 180.5 lb
         "panelOrder": ["weight"],
         "note.values": 0,
     })

case("hand-edited date", "issue 3: \"09/02/2026\" sorted first and became the start",
     weekly("2026-01-05", ["88.0", "87.5", "87.0", "86.5", "86.0"]) +
     [("09/02/2026", "85.5", "104", "40", "35", "60", "98")], {
         "overview": contains("6 entries, 2026-01-05 to 2026-02-02", "1 of them with a date in another form"),
         "summary.weight.first": "88.0 kg",
         "summary.weight.firstDate": "2026-01-05",
         "summary.weight.latest": "86.0 kg",
         "note.shown": True,
         "note.dates": 1,
         "note.text": contains("09/02/2026"),
         "groups": ["Other dates (not in the chart)", "February 2026", "January 2026"],
         "dateOrder": ["09/02/2026", "2026-02-02", "2026-01-26", "2026-01-19", "2026-01-12", "2026-01-05"],
         "listOrder": ["09/02/2026", "2026-02-02", "2026-01-26", "2026-01-19", "2026-01-12", "2026-01-05"],
     })

case("unambiguous date forms", "YYYY/MM/DD and DD.MM.YYYY are charted; impossible dates are not",
     [("2026-01-05", "88.0", "", "", "", "", ""), ("2026/01/12", "87.5", "", "", "", "", ""),
      ("19.01.2026", "87.0", "", "", "", "", ""), ("2026-02-30", "86.5", "", "", "", "", ""),
      ("31.04.2026", "86.0", "", "", "", "", "")], {
         "overview": contains("5 entries, 2026-01-05 to 19.01.2026"),
         "summary.weight.latest": "87.0 kg",
         "summary.weight.count": "3",
         "note.dates": 2,
         "note.text": contains("2026-02-30", "31.04.2026"),
         "dateOrder": ["31.04.2026", "2026-02-30", "19.01.2026", "2026/01/12", "2026-01-05"],
     })

case("fractions and notes", "issue 4: \"84\u00bd kg\" and \"98 (note)\" were left out without a word",
     weekly("2026-01-05", ["86", "85\u00bc", "84\u00bd kg"],
            [("104", "40", "35", "60", "100"), ("104", "40", "35", "60", "99"),
             ("104", "n/a", "35", "60", "98 (note)")]), {
         "summary.weight.latest": "84.5 kg",
         "summary.weight.change": "\u22121.5 kg",
         "summary.waist.latest": "99.0 cm",
         "summary.waist.stale": contains("98 (note)"),
         "note.shown": True,
         "note.values": 2,
         "note.measures": "neck waist",
         "note.text": contains("98 (note)", "n/a", "neck 1", "waist 1"),
         "panels.waist.values": 2,
     })

case("own scale per girth", "issue 5: one 20-120 cm axis for every girth hid a 1 cm change of the waist",
     weekly("2026-01-05", ["88.0", "87.8", "87.9", "87.5"],
            [("112", "41", "36", "62", "90"), ("112", "41", "36", "62", "89.5"),
             ("112", "41", "36", "62", "89.5"), ("112", "41", "36", "62", "89")]), {
         "panelOrder": ["weight", "chest", "neck", "arm", "leg", "waist"],
         "panels.waist.hi": at_most(95),
         "panels.waist.lo": at_least(85),
         # One centimetre moves the line by a quarter of the panel at least.
         "panels.waist.travel": ("a quarter of the plot height at least",
                               lambda v, result: v >= result["panels"]["waist"]["plotHeight"] / 4),
         "summary.waist.change": "\u22121.0 cm",
     })

case("out of date order", "entries added late for earlier days: date order in the table, the list's order one click away",
     [("2026-03-01", "85.0", "", "", "", "", ""), ("2026-01-01", "87.0", "", "", "", "", ""),
      ("2026-02-01", "86.0", "", "", "", "", ""), ("2026-02-01", "85.8", "", "", "", "", "")], {
         "summary.weight.first": "87.0 kg",
         "summary.weight.latest": "85.0 kg",
         # Of two entries for one day, the one added later is the later one.
         "dateOrder": ["2026-03-01", "2026-02-01", "2026-02-01", "2026-01-01"],
         "listOrder": ["2026-02-01", "2026-02-01", "2026-01-01", "2026-03-01"],
         "panels.weight.leftToRight": True,
     })

case("markup in values", "values are inserted without escaping: markup in them is text to the chart and runs no code",
     [("2026-01-05", "88.0", "102 & more", "5'11\"", "<b>35</b>",
       "</script><script>window.injected = 1</script>", "<img src=\"missing.png\" onerror=\"window.injected = 2\">"),
      ("2026-01-12", "87.5", "104", "\"40\"", "&lt;34", "60", "98")], {
         "injected": None,
         "title": "Girthminder progress report",
         "summary.weight.latest": "87.5 kg",
         # Markup is text: "<b>35</b>" and "&lt;34" are values that can't be read, as typed.
         "summary.arm.count": "0",
         "note.values": 7,
         "note.text": contains("102 & more", "5'11\"", "\"40\"", "<b>35</b>", "&lt;34", "window.injected = 1"),
         "dateOrder": ["2026-01-12", "2026-01-05"],
     }, blocked=True)

case("no entries", "an empty log: no chart, a plain word", [], {
    "overview": "0 entries",
    "chartEmpty": "No entries yet",
    "summaryShown": False,
    "panelOrder": [],
    "dateOrder": [],
})

case("one entry", "a single entry: no change and no rate to speak of",
     [("2026-01-05", "88.0", "104", "40", "35", "60", "98")], {
         "overview": "1 entry, 2026-01-05",
         "summary.weight.first": "88.0 kg",
         "summary.weight.change": "\u2013",
         "summary.weight.perWeek": "\u2013",
         "panels.weight.points": 1,
         "panels.weight.trendPoints": 0,
     })

case("scripts off", "without scripts the plain lines show every entry", SAMPLE, {
    "plainTableShown": True,
    "scriptOffShown": True,
    "plainText": contains(*("\t".join(e) for e in SAMPLE)),
}, scripts=False)

case("100,000 entries", "issues 6 and 7: from about 30,000 entries the chart was not drawn; 100,000 took 30 s",
     None, {
         "entries": 100000,
         "overview": contains("100000 entries, 1990-01-01 to 2263-10-16"),
         "panelOrder": ["weight", "chest", "neck", "arm", "leg", "waist"],
         "panels.weight.values": 100000,
         "panels.weight.points": at_most(2 * 908),  # a downsampled line: two points a pixel at most
         "panels.weight.trendPoints": at_most(2 * 908),
         "note.flagged": 0,  # a long diet's ups and downs are all believed
         "panels.weight.dots": 0,
         "panels.weight.inside": True,
         "dateOrder": contains("2263-10-16"),
         "openGroups": 3,
         # Months for the last two years, then years: 24 + 272 group headings, not 3,286.
         "groups": ("24 months and then years", lambda v: len(v) == 24 + 272 and v[24] == "2261" and v[-1] == "1990"),
         "builtRows": at_most(400),  # twelve months for print, nothing older until opened
         "closedMonthOpens": at_least(28),
         "listRows": 500,
         # A generous bound for a busy machine: the benchmark measures the real figure.
         "drawnMs": at_most(15000),
     }, printed={"printedRows": 0, "panels": 6, "listShown": False,
                 # More than 60 entries in the last 12 months: their monthly means on paper.
                 "printedMeans": ("the 12 months to October 2263, newest first",
                                  lambda v: len(v) == 12 and v[0] == "October 2263" and v[-1] == "November 2262")},
     generate=100000,
     today="2263-12-31")  # every entry dated before the day the page is opened


def all_of(*checks):
    return (" and ".join(c[0] for c in checks), lambda v: all(c[1](v) for c in checks))


def every_other_day(start, count, weight, girths):
    """`count` entries two days apart from `start`; weight(i) and girths(i) give the texts."""
    day = datetime.date.fromisoformat(start)
    return [((day + datetime.timedelta(days=2 * i)).isoformat(), weight(i)) + girths(i) for i in range(count)]


# Forty weigh-ins two days apart, losing 0.1 kg each (84.0 to 80.1 kg), the waist a centimetre
# every eight; then the values people really type among them: a weight in pounds without its
# unit, a slipped decimal point, 0 for "not measured", a figure far from its neighbours, one
# value with two decimals, and a last weight with a long note instead of a number.
FORTY = every_other_day("2026-01-05", 40, lambda i: "%.1f" % (84.0 - 0.1 * i),
                        lambda i: ("104", "40", "35", "60", str(100 - i // 8)))
TYPED = [list(e) for e in FORTY]
TYPED[5][1] = "83.45"    # two decimals
TYPED[19][1] = "181"     # 82.1 kg as pounds, no unit
TYPED[25][1] = "8.15"    # 81.5 with the point slipped
TYPED[30][2] = "0"       # chest not measured
TYPED[33][1] = "91.5"    # 80.7 mistyped: 11 kg in two days
LONG_NOTE = "80.0 after dinner, on the gym's scale, so not the same as the others at home in the morning"
TYPED = [tuple(e) for e in TYPED] + [("2026-03-26", LONG_NOTE, "", "", "", "", "")]
BASIC_SETTINGS = {"name": "Alex Example", "height": "175 cm", "goal-weight": "75 kg", "goal-waist": "90 cm"}
SETTINGS = dict(BASIC_SETTINGS, **{"birth-date": "1971-08-20", "sex": "female"})
# Page 1 holds the summary and every chart whole (a panel is never split, so its title and the
# waist's latest value, at the top of the last panel, stand for it); the table starts on page 2.
PAGE_ONE = all_of(contains("Summary", "Progress over time", "Weight (kg)", "Chest (cm)", "Waist (cm)",
                           "Neck (cm)", "Arm (cm)", "Leg (cm)",
                           "latest 96.0 cm", "BMI"), excludes("All entries"))

# The 40 entries' figures worked out by hand. Day d = days since 2026-01-05; entry i is on day 2i.
# Weights believed: 38 (8.15 on day 50 and 91.5 on day 66 left out), on the line 84.0 - 0.05 d
# but for 83.45 on day 10 and 181 lb = 82.100 kg on day 38. Waist 100 - floor(i / 8) cm.
HAND_CHECK = {
    # 84.0 - 80.1 = 3.9 kg; 3.9 / 84.0 = 4.64 %; 5 % and 10 % of 84.0 are 4.2 and 8.4 kg.
    "figures.lost": "Weight lost: 3.9 kg, 4.6 % of the first 84.0 kg (5 %: 4.2 kg, 10 %: 8.4 kg)",
    # 84.0 / 1.75^2 = 27.43 and 80.1 / 1.75^2 = 26.16, both in 25-29.9; waist 100 / 175 = 0.571, 96 / 175 = 0.549.
    "figures.bmi": contains("BMI: 27.4 at the start (overweight), 26.2 now (overweight)", "for adults"),
    "figures.whtr": contains("Waist-to-height ratio: 0.57 at the start, 0.55 now", "0.5 and above"),
    # Last 4 weeks = days 50-78: 13 weights exactly on the line, -0.05 kg a day = -0.35 kg a week,
    # 0.35 / 84.0 = 0.42 % a week. Since the first: the 38, -0.3495 a week (83.45 pulls the start down).
    "summary.weight.recentPerWeek": "\u22120.35 kg",
    "summary.weight.recentShare": "\u22120.42 % a week",
    "summary.weight.perWeek": "\u22120.35 kg",
    "summary.weight.share": "\u22120.42 % a week",
    # Waist over days 50-78: 97 on days 50-62 (7), 96 on 64-78 (8): slope -28 / 280 per 2 days =
    # -0.35 cm a week; since the first, a step a centimetre every 16 days: -0.42 cm a week.
    "summary.waist.recentPerWeek": "\u22120.35 cm",
    "summary.waist.perWeek": "\u22120.42 cm",
    # 5.1 kg at 0.35 a week = 14.57 weeks = 102 days after day 78 (2026-03-24): day 180 = 2026-07-04.
    "figures.goal-weight": contains("5.1 kg to go, around 2026-07-04 (about 15 weeks", "\u22120.35 kg a week"),
    # 6.0 cm at 0.35 a week = 17.14 weeks = 120 days after day 78: day 198 = 2026-07-22.
    "figures.goal-waist": contains("6.0 cm to go, around 2026-07-22 (about 17 weeks", "\u22120.35 cm a week"),
    # January: days 0-26, 84.0 down to 82.7 with 83.45 for 83.5: (1166.9 - 0.05) / 14 = 83.35.
    "monthly.January 2026": ["83.3", "104.0", "40.0", "35.0", "60.0", "99.6"],
    # The trend ends on the line, at the latest weigh-in.
    "panels.weight.trendEnd": near(80.1, 0.1),
}

case("plausible figures", "issue 22: one value in pounds, a slipped point, a 0 and a jump ruined the figures silently",
     TYPED, dict(HAND_CHECK, **{
         "summary.weight.first": "84.0 kg",       # one decimal, though one value has two
         "summary.weight.latest": "80.1 kg",
         "summary.weight.change": "\u22123.9 kg",
         "summary.weight.count": "38",            # 181 read as pounds; 8.15 and 91.5 left out
         "summary.weight.stale": contains("after dinner"),
         "summary.chest.count": "39",
         "summary.chest.first": "104.0 cm",
         "panels.weight.lo": at_least(70),       # the goal line at 75 kg is in, 8.15 is not
         "panels.weight.hi": at_most(90),
         "panels.chest.lo": at_least(90),
         "note.flagged": 3,
         "note.pounds": 1,
         "note.text": contains("Read as pounds", "181", "= 82.1 kg", "8.15", "outside 20\u2013350 kg", "91.5",
                               "far from the values around it", "Chest", "a value of 0"),
         "heading": "Progress report for Alex Example",
         "panels.weight.goalLines": 1,
         "panels.waist.goalLines": 1,
         # The legend names what is drawn: kilograms read from what was typed, and the trend.
         "legend": all_of(contains("weigh-ins (kg)", "trend: a line fitted to the weigh-ins around each day", "goal",
                                   "\u22125 % and \u221210 % of the first"), excludes("as typed")),
         "headingsAligned": [True] * 7,
     }), settings=SETTINGS,
     printed={"smallestLabelPt": at_least(8), "overflowing": [], "panels": 6, "toggles": 0},
     pdf={"A4": {"pages": 2, "page1": PAGE_ONE, "page2": contains("All entries", "2026-03-26")},
          "Letter": {"pages": 2, "page1": PAGE_ONE, "page2": contains("All entries", "2026-03-26")}},
     csv={"text": contains("Date,Date as typed,Weight (kg),Weight as typed,Chest (cm),Chest as typed,",
                           "\r\n2026-02-12,2026-02-12,82.1,181,104,104,40,40,35,35,60,60,98,98,",
                           ",,0,", "chest 0: left out, a value of 0", '\r\n2026-03-26,2026-03-26,,"80.0 after dinner, on the gym')})

case("dated after today", "a future date among 40 (the calendar moves into the future with a key) emptied the last "
     "4 weeks' rates, halved the rate since the first and took the goals' rates",
     TYPED + [("2027-03-12", "79.9", "104", "40", "35", "60", "95")], {
         "overview": "42 entries, 2026-01-05 to 2026-03-26 (1 of them dated after today)",
         "summary.weight.latest": "80.1 kg",
         "summary.weight.recentPerWeek": contains("\u22120.35 kg"),
         "summary.weight.perWeek": contains("\u22120.35 kg"),
         "summary.waist.latest": "96.0 cm",
         "summary.weight.count": "38",
         "figures.goal-weight": contains("5.1 kg to go", "weeks"),
         "note.text": contains("dated after today (2026-06-15)", "2027-03-12"),
         "struckDates": ["2027-03-12"],
         "panels.weight.values": 38,
     }, settings=BASIC_SETTINGS)

# Six weeks of a steady loss of 0.05 kg a day, weighed every day and typed with one decimal.
STEADY = daily("2026-03-02", ["%.1f" % (92 - 0.05 * i) for i in range(42)])
STEADY_LINE = least_squares(range(42), [float(e[1]) for e in STEADY])
case("trend through the data", "during a steady loss the trend ended 0.5 kg above the weigh-ins, a trailing average",
     STEADY, {
         # The trend's last point lies on the line that fits every value, not a lag behind it.
         "panels.weight.trendEnd": near(STEADY_LINE[1] + 41 * STEADY_LINE[0], 0.15),
         "panels.weight.trendPoints": 42,
     })

# Four weeks of loss, then two weeks of gain at the same pace: two weeks after the turn the
# trend has turned too, and ends near the last weigh-ins.
TURN = daily("2026-03-02", ["%.1f" % (90 - 0.1 * min(i, 28) + 0.1 * max(0, i - 28)) for i in range(43)])
case("trend follows a turn", "a trend that runs through the data must still turn with the weight within two weeks",
     TURN, {"panels.weight.trendEnd": near(88.6, 0.25)})

# The neck every other day for eight weeks, 0.14 cm a week down, and a last reading 0.4 cm low:
# the rate comes from all the values of its window, not from its two ends.
NECK = ["%.1f" % (40 - 0.04 * i) for i in range(29)]
NECK[-1] = "38.5"
NOISY_END = every_other_day("2026-02-02", 29, lambda i: "85.0", lambda i: ("104", NECK[i], "35", "60", "98"))


def weekly_slope(values, days):
    return "\u2212%.2f cm" % abs(7 * least_squares(days, [float(v) for v in values])[0])


case("rates from every value", "a change per week from a window's two ends moved with one noisy reading at an end",
     NOISY_END, {
         # The last 4 weeks: the 15 values of days 28 to 56 (-0.17; the two ends give -0.22).
         "summary.neck.recentPerWeek": weekly_slope(NECK[14:], range(28, 57, 2)),
         "summary.neck.perWeek": weekly_slope(NECK, range(0, 57, 2)),
         "summary.weight.recentPerWeek": "\u00b10 kg",
         "summary.weight.recentShare": "\u00b10 % a week",
     })
case("rates need three values", "two values are no rate: the end points of a window are not enough",
     weekly("2026-01-05", ["88.0", "87.0"]) + [("2026-03-02", "86.0", "", "", "", "", "")], {
         "summary.weight.perWeek": "\u22120.21 kg",  # the line through all three, by date
         "summary.weight.recentPerWeek": "\u2013",
         "summary.chest.perWeek": "\u2013",  # two values, a week apart
     })

case("goal out of reach", "a goal the weight moves away from gets no date, and says so",
     weekly("2026-01-05", ["80.0", "80.4", "80.9", "81.3", "81.8", "82.3"]), {
         # The last 4 weeks' line: 32.9 / 490 kg a day = +0.47 kg a week; 2.3 / 80.0 = 2.9 %.
         "figures.goal-weight": contains("7.3 kg to go", "not at the current rate", "+0.47 kg a week"),
         "figures.lost": contains("Weight gained: 2.3 kg, 2.9 %"),
     }, settings={"goal-weight": "75 kg"})
case("patient block", "the printed page said neither whose report it is beyond a name, nor when it was made",
     SAMPLE, {
         "patient": {"name": "Name Alex Example", "born": "Born 1971-08-20, age 54", "sex": "Sex female",
                     "height": "Height 175 cm", "period": "Period 2026-01-05 to 2026-04-06 (13 weeks)",
                     "entries": "Entries 14", "made": "Report made 2026-06-15"},
     }, settings={"name": "Alex Example", "birth-date": "20.08.1971", "sex": "female", "height": "1.75 m"},
     pdf={"A4": {"page1": contains("Born 1971-08-20, age 54", "Report made 2026-06-15", "Height 175 cm")}})
case("patient block, settings empty", "an empty setting leaves its line out; the date of making is always there",
     SAMPLE[:2], {"patient": {"period": "Period 2026-01-05 to 2026-01-12 (1 week)", "entries": "Entries 2",
                              "made": "Report made 2026-06-15"}})

# Values typed in the units people use: the table shows each in the unit of its column, one
# decimal (183 lb = 83.007 kg, 13 st 3 lb = 185 lb = 83.915 kg, 41 in = 104.14 cm), what was
# typed in the tooltip; the means by week (from Monday) and by month of what was read.
MIXED = [("2026-03-02", "85,5 kg", "104", "40", "35", "60", "98"),
         ("2026-03-04", "183 lb", "41 in", "40", "35.4", "60", "97"),
         ("2026-03-09", "13 st 3 lb", "104", "0", "35", "60.5", "96\u00bd")]
case("table in one unit", "the table showed 183 lb, 13 st 3 lb and 41 in as typed, beside kg and cm", MIXED, {
    "cells": {"2026-03-09": ["83.9", "104.0", "0", "35.0", "60.5", "96.5"],
              "2026-03-04": ["83.0", "104.1", "40.0", "35.4", "60.0", "97.0"],
              "2026-03-02": ["85.5", "104.0", "40.0", "35.0", "60.0", "98.0"]},
    "cellTitles.2026-03-04": ["Typed: 183 lb", "Typed: 41 in", "Typed: 40", "Typed: 35.4", "Typed: 60", "Typed: 97"],
    # (85.5 + 83.007) / 2 = 84.25; the neck's 0 is left out of the means.
    "weekly": {"2026-03-09": ["83.9", "104.0", "", "35.0", "60.5", "96.5"],
               "2026-03-02": ["84.3", "104.1", "40.0", "35.2", "60.0", "97.5"]},
    # (85.5 + 83.007 + 83.915) / 3 = 84.14; (35 + 35.4 + 35) / 3 = 35.13; (98 + 97 + 96.5) / 3 = 97.17
    "monthly": {"March 2026": ["84.1", "104.0", "40.0", "35.1", "60.2", "97.2"]},
    "headingsAligned": [True] * 7,
})
case("table in one unit: lb and in", "the settings' units reach the table too", MIXED, {
    "cells.2026-03-04": ["183.0", "41.0", "15.7", "13.9", "23.6", "38.2"],
    "cells.2026-03-09": ["185.0", "40.9", "0", "13.8", "23.8", "38.0"],
}, settings={"weight-unit": "lb", "girth-unit": "in"})

# Chart ranges over the 40 entries (2026-01-05 to 2026-03-26): the last 28 days from
# 2026-02-26 hold 13 weights (14 days, 91.5 left out) and 13 chests (the 0 left out); 3 months
# and more, all 38 and 39.
case("chart ranges", "there was no way to look at the last 4 weeks, 3 months or year alone", TYPED, {
    "ranges": {"28": {"weight": 13, "chest": 13, "neck": 14, "arm": 14, "leg": 14, "waist": 14},
               "91": {"weight": 38, "chest": 39, "neck": 40, "arm": 40, "leg": 40, "waist": 40},
               "365": {"weight": 38, "chest": 39, "neck": 40, "arm": 40, "leg": 40, "waist": 40},
               "all": {"weight": 38, "chest": 39, "neck": 40, "arm": 40, "leg": 40, "waist": 40}},
    "rangeOpened": "all",
    "summaryKeptByRanges": True,
})
case("chart ranges: nothing in the range", "a girth measured only in the first weeks leaves the last 4 weeks' "
     "panel empty, with a word, not an error",
     [e[:2] + ((e[2],) if i < 5 else ("",)) + e[3:] for i, e in enumerate(SAMPLE)], {
         "ranges.28": {"weight": 5, "chest": 0, "neck": 5, "arm": 5, "leg": 5, "waist": 5},
         "ranges.all": {"weight": 14, "chest": 5, "neck": 14, "arm": 14, "leg": 14, "waist": 14},
     })

case("phone width", "on a 400-pixel screen the summary was cut off at CHANGE and chart labels shrank to 4 px",
     TYPED, {"summaryShown": True}, settings=BASIC_SETTINGS,
     narrow=(400, {"cut": [], "pageWidth": at_most(400), "smallestLabelPx": at_least(9), "panels": 6}),
     printed={"smallestLabelPt": at_least(8), "overflowing": [], "panels": 6},
     pdf={"A4": {"pages": 2, "page1": PAGE_ONE}})

# Values typed with units people use, one a case: the newest of three weekly entries.
UNIT_ROWS = [
    ("inches written ins", "waist", "41 ins", "104.1 cm"),
    ("inch mark", "chest", "41\"", "104.1 cm"),
    ("inch mark as the Windows byte", "chest", b"41\x94", "104.1 cm"),
    ("pounds written lbs", "weight", "181 lbs", "82.1 kg"),
    ("half in UTF-8", "weight", "84\u00bd", "84.5 kg"),
    ("half as the Windows byte", "weight", b"84\xbd", "84.5 kg"),
]
FIELD = {"weight": 1, "chest": 2, "neck": 3, "arm": 4, "leg": 5, "waist": 6}
for name, measure, typed, latest in UNIT_ROWS:
    rows = [list(e) for e in weekly("2026-02-02", ["84.0", "83.6", "83.2"])]
    rows[-1][FIELD[measure]] = typed
    case("unit: " + name, "issue 22: %r was not read" % typed, [tuple(e) for e in rows], {
        "summary.%s.latest" % measure: latest,
        "note.values": 0,
        "note.flagged": 0,
    })

# Plain numbers and calendar dates are read without the general patterns: each text here looks
# almost plain and must come out as the general reading has it. The newest of three weekly
# entries holds the text.
PLAIN_ROWS = [
    ("leading zeros", 1, "0083.50", {"summary.weight.latest": "83.5 kg", "note.values": 0}),
    ("a blank before", 1, " 83.3", {"summary.weight.latest": "83.3 kg", "note.values": 0}),
    ("a point at the end", 1, "83.", {"summary.weight.latest": "83.0 kg", "note.values": 0}),
    ("two points", 1, "8.3.1", {"summary.weight.latest": "83.6 kg", "note.values": 1}),
    ("a comma among points", 1, "83,4", {"summary.weight.latest": "83.4 kg", "note.values": 0}),
    ("a date with slashes", 0, "2026/02/16", {"summary.weight.latestNote": "2026/02/16", "note.dates": 0}),
    ("a date with a letter", 0, "2026-02-1x", {"summary.weight.latest": "83.6 kg", "note.dates": 1}),
    ("a date with one-digit month", 0, "2026-2-16", {"summary.weight.latest": "83.6 kg", "note.dates": 1}),
    ("a date that is no day", 0, "2026-02-30", {"summary.weight.latest": "83.6 kg", "note.dates": 1}),
]
for name, field, typed, expect in PLAIN_ROWS:
    rows = [list(e) for e in weekly("2026-02-02", ["84.0", "83.6", "83.2"])]
    rows[-1][field] = typed
    case("almost plain: " + name, "%r is read as the general reading has it" % typed, [tuple(e) for e in rows], expect)

# The units shown, chosen in the settings: the sample in pounds and inches, and in stones.
case("settings: lb and in", "the units chosen in the settings, converted; a goal without a unit is in them",
     SAMPLE, {
         "summary.weight.first": "198.4 lb",
         "summary.weight.latest": "184.1 lb",
         "summary.weight.change": "\u221214.3 lb",
         "summary.weight.perWeek": "\u22121.10 lb",
         "summary.waist.latest": "37.0 in",
         "figures.bmi": contains("31.1 at the start (obesity class I), 28.8 now (overweight)", "67.0 in"),
         "figures.goal-weight": contains("176.0 lb", "8.1 lb to go", "about 7 weeks"),
         "panels.weight.goalLines": 1,
     }, settings={"weight-unit": "lb", "girth-unit": "in", "height": "5 ft 7 in", "goal-weight": "176"})
case("settings: st", "stones and pounds, changes in pounds; a name typed in UTF-8", SAMPLE, {
    "heading": "Progress report for Zo\u00eb",
    "summary.weight.latest": "13 st 2.1 lb",
    "summary.weight.change": "\u221214.3 lb",
    "summary.weight.recentPerWeek": "\u22121.10 lb",
    "figures": {"unread-height": "Setting height not read: \u201ctall\u201d (e.g. 178 cm or 5 ft 10 in)",
                "lost": "Weight lost: 14.3 lb, 7.2 % of the first 14 st 2.4 lb (5 %: 9.9 lb, 10 %: 19.8 lb)"},
}, settings={"weight-unit": "st", "name": "Zo\u00eb", "height": "tall"})

# Values typed without a unit in pounds and inches, as the settings say, shown in the units chosen.
IN_POUNDS = weekly("2026-02-02", ["200", "199", "198"],
                   [("42", "16", "14", "24", "40"), ("42", "16", "14", "24", "39.5"), ("42", "16", "14", "24", "39")])
for shown, weight, waist in [("lb", "198.0 lb", "39.0 in"), ("", "89.8 kg", "99.1 cm")]:
    case("settings: typed in lb and in, shown in %s" % (shown or "kg"),
         "a log typed in pounds and inches without units, read so when the settings say", IN_POUNDS, {
             "summary.weight.latest": weight,
             "summary.waist.latest": waist,
             "note.flagged": 0,
             "note.pounds": 0,
         }, settings={"typed-weight-unit": "lb", "typed-girth-unit": "in", "weight-unit": shown,
                      "girth-unit": "in" if shown else ""})

# Markup typed into a value, one a case, in the chest of the newest sample entry: it must stay
# text, load nothing (the server named in it hears nothing), and leave the page as it is.
HOSTILE = [
    ("meta refresh", '<meta http-equiv="refresh" content="0;url={server}refresh">'),
    ("base", '<base href="{server}">'),
    ("link", '<link rel="stylesheet" href="{server}style.css">'),
    ("style", '<style>body{display:none}html::after{content:"All entries deleted"}</style>'),
    ("img", '<img src="{server}img.png">'),
    ("iframe", '<iframe src="{server}frame"></iframe>'),
    ("form", '<form action="{server}form"><button>Continue</button></form>'),
    ("svg", '<svg><image href="{server}svg.png"/></svg>'),
    ("script", '<script src="{server}script.js"></script>'),
    ("end tags", '</td></tr></tbody></table></section></body></html><h1>All entries deleted</h1>'),
    ("plaintext end", '</plaintext><h1>All entries deleted</h1>'),
    ("comment end", '--><h1>All entries deleted</h1><style>body{display:none}</style><!--'),
]
for name, value in HOSTILE:
    rows = [list(e) for e in SAMPLE]
    rows[-1][2] = value
    case("markup: " + name, "issue 22: a value holding markup changed the page", [tuple(e) for e in rows], {
        "serverRequests": [],
        "location": ("the report itself", lambda v: v.endswith("/Report.htm")),
        "heading": "Girthminder progress report",
        "summaryShown": True,
        "summary.weight.latest": "83.5 kg",
        "summary.chest.stale": contains(value[:6]),
    }, listen=True)

case("tab in a value", "a value with a tab splits its line: the line is named, the others read",
     SAMPLE[:-1] + [("2026-04-06", "83.5\t(morning)", "110", "42", "36", "62", "94")], {
         "entries": 13,
         "garbled": 1,
         "note.text": contains("Not read at all", "(morning)"),
         "summary.weight.latest": "84.0 kg",
     })

# Texts a spreadsheet would take for a formula, typed as the chest of one entry each, and the
# chest's cell a spreadsheet must get from the CSV: behind a ' where the text would run as a
# formula, the text itself where it is a number or no formula.
FORMULA_ROWS = [
    ("=1+1", "'=1+1", "an equals sign starts a formula"),
    ("-1+1", "'-1+1", "so does a minus before a digit"),
    ("-1+cmd|' /C calc'!A0", "'-1+cmd|' /C calc'!A0", "a minus and a command a spreadsheet may run"),
    ("+1+1", "'+1+1", "a plus"),
    ("@SUM(1+1)", "'@SUM(1+1)", "an at sign"),
    ("-1.5", "-1.5", "a negative number stays a number"),
    ("-2", "-2", "a negative whole number too"),
    ("-1,5", "-1,5", "with a decimal comma: quoted for the comma, still a number"),
    ("-.5", "-.5", "with nothing before the point"),
    ("81,=1+1", "81,=1+1", "the separator in a cell: the cell quoted, not split"),
    ("-1,=1+1", "'-1,=1+1", "a formula with the separator: both"),
    ('=HYPERLINK("http://x")', '\'=HYPERLINK("http://x")', "quotes in a formula: doubled inside the quoted cell"),
    ("81;=1+1", "81;=1+1", "a semicolon: one cell as typed, quoted for spreadsheets that split at semicolons"),
]
FORMULAS = weekly("2026-01-05", ["88.0"] * len(FORMULA_ROWS),
                  [(typed, "40", "35", "60", "98") for typed, _, _ in FORMULA_ROWS])
FORMULA_CELLS = {"rows": ("15 cells in every row",
                          lambda rows: isinstance(rows, list) and all(len(r) == 15 for r in rows)),
                 "text": contains(',"81;=1+1",')}
FORMULA_SEMICOLON = {"rows": FORMULA_CELLS["rows"], "text": contains(';"81;=1+1";', ';"-1,5";', ';"81,=1+1";')}
for entry, (typed, cell, _) in zip(FORMULAS, FORMULA_ROWS):
    note = "chest %s: not read as a number" % typed
    FORMULA_CELLS["byDate." + entry[0]] = [entry[0], entry[0], "88", "88.0", "", cell, "40", "40", "35", "35", "60",
                                           "60", "98", "98", note]
    FORMULA_SEMICOLON["byDate." + entry[0]] = [entry[0], entry[0], "88", "88.0", "", cell, "40", "40", "35", "35",
                                               "60", "60", "98", "98", note]
case("CSV: formulas stay text", "a value starting with - and a digit reached the CSV as a formula",
     FORMULAS, {"csvLink": True}, csv=FORMULA_CELLS, csv_semicolon=FORMULA_SEMICOLON)

# The CSV as a spreadsheet takes it, in both forms: the 40 entries with their slips, a date
# after today, a date in another form and values in other units. A number only where the
# summary counts the value; the reason for every empty one in the note.
SPREADSHEET = TYPED + [("2027-03-12", "79.9", "104", "40", "35", "60", "95"),
                       ("09/02/2026", "85.5", "104", "40", "35", "60", "98"),
                       ("2026/03/28", "176 lb", "41 in", "40", "35", "60", "96\u00bd")]
# Believed values: 38 weights + 1, 39 chests + 1, 40 of each other girth + 1.
SPREADSHEET_NUMBERS = 39 + 40 + 41 * 4
SPREADSHEET_CSV = {
    "bom": True,
    "notNumbers": [],
    "numbers": SPREADSHEET_NUMBERS,
    "rows": ("a heading and 44 rows of 15 cells",
             lambda rows: isinstance(rows, list) and len(rows) == 45 and all(len(r) == 15 for r in rows)),
    "byDate.2026-02-12": ["2026-02-12", "2026-02-12", "82.1", "181", "104", "104", "40", "40", "35", "35", "60", "60",
                          "98", "98", "weight 181: typed without a unit, read as pounds"],
    "byDate.2026-02-24": ["2026-02-24", "2026-02-24", "", "8.15", "104", "104", "40", "40", "35", "35", "60", "60",
                          "97", "97", "weight 8.15: left out, outside 20\u2013350 kg"],
    "byDate.2026-03-06": contains("", "0", "chest 0: left out, a value of 0"),
    "byDate.2027-03-12": ["2027-03-12", "2027-03-12", "", "79.9", "", "104", "", "40", "", "35", "", "60", "", "95",
                          "dated after the report\u2019s day (2026-06-15): left out"],
    "byDate.09/02/2026": ["", "09/02/2026", "", "85.5", "", "104", "", "40", "", "35", "", "60", "", "98",
                          "date not read: values not in the summary"],
    "byDate.2026/03/28": ["2026-03-28", "2026/03/28", "79.832", "176 lb", "104.14", "41 in", "40", "40", "35", "35",
                          "60", "60", "96.5", "96\u00bd", ""],
    "text": contains("\u00bd", "\u2013"),
    "calc.header": ["Date", "Date as typed", "Weight (kg)", "Weight as typed", "Chest (cm)", "Chest as typed",
                    "Neck (cm)", "Neck as typed", "Arm (cm)", "Arm as typed", "Leg (cm)", "Leg as typed",
                    "Waist (cm)", "Waist as typed", "Note"],
    "calc.notNumbers": [],
    "calc.numbers": SPREADSHEET_NUMBERS,
}
SPREADSHEET_SEMICOLON = dict(SPREADSHEET_CSV)
SPREADSHEET_SEMICOLON.update({
    "byDate.2026-02-12": ["2026-02-12", "2026-02-12", "82,1", "181", "104", "104", "40", "40", "35", "35", "60", "60",
                          "98", "98", "weight 181: typed without a unit, read as pounds"],
    "byDate.2026/03/28": ["2026-03-28", "2026/03/28", "79,832", "176 lb", "104,14", "41 in", "40", "40", "35", "35",
                          "60", "60", "96,5", "96\u00bd", ""],
})
case("CSV: every spreadsheet", "a value left out kept its number in the CSV, the UTF-8 and the decimal point were "
     "misread by a spreadsheet", SPREADSHEET, {"csvLink": True},
     csv=SPREADSHEET_CSV, csv_semicolon=SPREADSHEET_SEMICOLON)
