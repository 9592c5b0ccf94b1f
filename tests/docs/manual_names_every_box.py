#!/usr/bin/env python3
"""Every box the program can show is in the user manual, word for word.

BOXES below lists each box as the program builds it: its title and its text, with the parts the
program fills in written as {name}. The manual must hold each in one row of a table: a cell that
is the title and a cell holding the text, where a filled-in part is shown in italics
(<i>name</i>). Texts are compared after HTML unescaping with all white space (a CR LF in a box,
a <br> in the manual) made one space.

The table is checked against the code too, so that a box added to the code without a row here
fails:
- every call that shows a box (MessageBox, AfxMessageBox, MessageBoxW, the launcher's Fail, and
  the report's box sink) whose text is a string literal has that text in BOXES, and its title
  too when that is a literal; a call whose text is built is one of BUILT_CALLS, and every entry
  of BUILT_CALLS is still in the code;
- every literal inside the functions that build box texts (BUILDERS) is part of some text here;
- every reason and advice of the failed-save table (SaveFailure.cpp) is in REASONS, and the
  program's message strings (Resources.cpp, IDP_*) are in BOXES.

Usage: manual_names_every_box.py SOURCE_DIR
"""

import html
import html.parser
import os
import re
import sys

APP = "{program name}"  # the boxes titled by the program file's name
RESCUE_ADVICE = ("Start Girthminder again from the folder that holds your diet.dat; if its path is "
                 "very long, move the folder to one with a shorter path.")

# (title, text): every box and window with a message the program shows.
BOXES = [
    ("Error", "Date Cannot be Blank.\r\nNo entry added."),
    (APP, "This entry is already in the list.\r\nDo you really want to add this item?"),
    ("Error Writing File", "Save to File"),
    ("Error Writing File", "Your entries were kept in\r\n{rescue file}\r\n\r\ndiet.dat was not saved: {reason}\r\n"
     "{what to do}"),
    ("Error Writing File", "Your entries could not be kept in a rescue file either.\r\n\r\ndiet.dat was not saved: "
     "{reason}\r\n{what to do}\r\nThe entries were written to the program's error output (stderr)."),
    ("Waiting to save", "Waiting for another Girthminder window to finish saving diet.dat..."),
    ("Waiting to save", "Waiting for another Girthminder window to finish saving Report.htm..."),
    ("Error", "Error loading file"),
    ("Error Log", "Could not write to report file"),
    ("Error Log", "Report.htm was not written: {reason}\r\n{what to do}\r\nThe report you had before, if any, is "
     "as it was."),
    ("Error Log", "Report.htm was not written: it would be larger than 256 MB, more than a report can be.\r\n"
     "The templates repeat the entries too often, or values hold placeholders (such as #DATE#) that fill them "
     "again and again.\r\nThe report you had before, if any, is as it was."),
    ("Report", "The report was written to\r\n{path of Report.htm}\r\nbut no program could open it. Open that file "
     "with a web browser."),
    ("Help", "The manual is\r\n{path or address of the manual}\r\nbut no program could open it. Open it with a "
     "web browser."),
    (APP, "The manual is\r\n{path of the manual}\r\nbut no program could open it. Open it with a web browser."),
    (APP, "Out of memory."),
    (APP, "Please enter an integer."),
    (APP, "Windows sockets initialization failed."),
    (APP, "The folder Girthminder was started in cannot be read:\r\n{folder}\r\n\r\nNothing was read or saved."
     "\r\n\r\n" + RESCUE_ADVICE),
    (APP, "The folder Girthminder was started in cannot be read\r\n\r\nNothing was read or saved.\r\n\r\n"
     + RESCUE_ADVICE),
    (APP, "The folder Girthminder was started in cannot be used: the system gave it its own folder instead,\r\n"
     "{folder}\r\n\r\nNothing was read or saved.\r\n\r\n" + RESCUE_ADVICE),
    ("Girthminder", "Girthminder cannot find your Documents folder."),
    ("Girthminder", "Girthminder cannot create its data folder:\n{folder}"),
    ("Girthminder", "Girthminder cannot start:\n{program}"),
    ("Girthminder", "Girthminder cannot open its data folder:\n{folder}"),
]

# The reasons a save or the report gives ({reason}), each with what to do ({what to do}; ""
# for none), as rows of their own table. {file name} is diet.dat or Report.htm.
REASONS = [
    ("the system gave no reason.", ""),
    ("it could not be read when the program started, so it was not overwritten.",
     "Find out why it cannot be read (its permissions, say) before you start the program again."),
    ("it or its folder is read-only, or you may not write there.",
     "Make both writable for you (or close a program that holds {file name} open)."),
    ("it or its folder is read-only, or you may not write there.", "Make both writable for you."),
    ("the disk that holds it is read-only.", "Keep the log on a disk you can write to."),
    ("the disk is full.", "Make room on it."),
    ("your share of the disk (its quota) is used up.", "Make room in your files, or ask for a larger quota."),
    ("the file would be larger than a file size limit allows.", "Raise the limit (ulimit -f) or remove it."),
    ("there was not enough memory.", "Close other programs."),
    ("it is a folder, not a file.", "Rename or move that folder."),
    ("it is not an ordinary file (a device or a pipe, say).", "Rename or move it."),
    ("its folder is no longer there.", "Make the folder again, or start the program elsewhere."),
    ("the disk reported an error.", "Check the disk and its connection."),
    ("too many files are open.", "Close other programs."),
    ("the program was asked to end while it waited for another Girthminder window to finish saving.",
     "Once that window is closed, copy what you need from the rescue file into {file name}."),
    ("it became a link to another file while the program was open, so nothing was written through it.",
     "Find out who changed it, and put your log back in its place."),
    ("it is a link, a file with other names, or another user's file, so it was not replaced.",
     "Remove or rename it, then try again."),
    ("the system reported: {the system's message}.", ""),
]

# Calls that show a box whose text is built rather than written out: (file, the text argument
# as written). Each is documented by the rows of BOXES built from the functions in BUILDERS.
BUILT_CALLS = {
    ("src/storage/LogFile.cpp", "rescued"),                                      # RescueBoxText
    ("src/platform/core/WinApp.cpp", "problem"),                                 # UnusableStartFolderText
    ("src/app/GirthminderApp.cpp", "res::LoadString(IDP_SOCKETS_INIT_FAILED)"),  # Resources.cpp
    ("src/report/ReportCommands.cpp", "report::NoProgramForReportText()"),
    ("src/log/GirthminderDlg.cpp", "platform::NoProgramForManualText(manual)"),  # Help
    ("src/platform/core/WinApp.cpp", "platform::NoProgramForManualText(manual)"),  # F1
    ("src/report/ReportCommands.cpp", "text"),  # the report's box sink: texts of ReportFile.cpp
    ("src/report/file/ReportFile.cpp", "ReportFailureText(cause)"),
    ("src/report/file/ReportFile.cpp",
     'std::string(kReportFile) + " was not written: it would be larger than " + '
     'std::to_string(kMaxReportBytes >> 20) + " MB, more than a report can be.\\r\\nThe templates repeat the '
     'entries too often, or values hold " "placeholders (such as #DATE#) that fill them again and again.\\r\\nThe '
     'report you had before, if " "any, is as it was."'),
    ("packaging/windows/launcher/GirthminderStart.cpp", 'L"Girthminder cannot create its data folder:\\n" + data'),
    ("packaging/windows/launcher/GirthminderStart.cpp", 'L"Girthminder cannot start:\\n" + program'),
    ("packaging/windows/launcher/GirthminderStart.cpp", 'L"Girthminder cannot open its data folder:\\n" + folder'),
    ("packaging/windows/launcher/GirthminderStart.cpp", "what.c_str()"),  # Fail's own box, titled kCaption
    ("src/platform/core/SaveWait.cpp",
     '"Waiting for another Girthminder window to finish saving " + fileName + "..."'),  # diet.dat or Report.htm
}

# Functions whose literals are the parts of built box texts: (file, function name).
BUILDERS = [
    ("src/storage/LogFile.cpp", "RescueBoxText"),
    ("src/report/file/ReportFile.cpp", "NoProgramForReportText"),
    ("src/platform/core/WinApp.cpp", "NoProgramForManualText"),
    ("src/report/file/ReportFile.cpp", "ReportFailureText"),
    ("src/report/file/ReportFile.cpp", "WriteReport"),
    ("src/platform/StartFolder.cpp", "UnusableStartFolderText"),
    ("src/platform/core/SaveWait.cpp", "KeepWaitingForOtherSave"),
]

# Where boxes are shown: the program's sources and the Windows Start-menu launcher.
SOURCE_ROOTS = ["src", "packaging/windows/launcher"]
# The call that shows a box: its name, the index of its text and of its title argument.
BOX_CALLS = {"MessageBox": (0, 1), "AfxMessageBox": (0, None), "MessageBoxW": (1, 2), "Fail": (0, None),
             "box": (0, 1), "ShowWaitWindow": (1, 0)}
# Calls whose name means a box only in some places: the command line's Fail writes to stderr.
BOX_CALLS_ONLY_IN = {"Fail": "packaging/windows/launcher/"}
# The framework's own plumbing passes a box on; it shows none of its own.
PLUMBING = {"src/platform/core/Services.cpp", "src/platform/core/Dialog.cpp", "src/platform/win32/DialogControls.cpp",
            "src/platform/qt/DialogControls.cpp", "src/platform/qt/MessageBoxWindow.cpp",
            "src/platform/win32/WaitWindow.cpp", "src/platform/qt/WaitWindow.cpp"}

PLACEHOLDER = re.compile(r"\{([^{}]+)\}")


def normalise(text):
    return " ".join(text.split())


# -- The manual -------------------------------------------------------------------------------

class TableRows(html.parser.HTMLParser):
    """The manual's table rows as lists of cell texts; <i>x</i> becomes {x}, <br> a space."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.row, self.cell = [], None, None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.row = []
        elif tag in ("td", "th") and self.row is not None:
            self.cell = []
        elif self.cell is not None and tag == "i":
            self.cell.append("{")
        elif self.cell is not None and tag == "br":
            self.cell.append(" ")

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.cell is not None:
            self.row.append(normalise("".join(self.cell)))
            self.cell = None
        elif tag == "tr" and self.row is not None:
            self.rows.append(self.row)
            self.row = None
        elif self.cell is not None and tag == "i":
            self.cell.append("}")

    def handle_data(self, data):
        if self.cell is not None:
            self.cell.append(data)


def manual_rows(path):
    parser = TableRows()
    with open(path, encoding="utf-8") as manual:
        parser.feed(manual.read())
    # The manual's typographic apostrophe is the box's plain one.
    return [[cell.replace("\u2019", "'") for cell in row] for row in parser.rows]


def missing_from_manual(rows):
    problems = []
    for title, text in BOXES:
        wanted = normalise(text)
        if not any(title in row and any(wanted in cell for cell in row) for row in rows):
            problems.append(f"box not in the manual: title {title!r}, text {wanted!r}")
    for reason, advice in REASONS:
        wanted = [normalise(reason), normalise(advice) if advice else None]
        if not any(row and row[0] == wanted[0] and (wanted[1] is None or wanted[1] in row[1:]) for row in rows):
            problems.append(f"reason not in the manual: {reason!r} with {advice!r}")
    return problems


# -- The code ---------------------------------------------------------------------------------

LITERAL = re.compile(r'(?:\bL|\bu8)?"((?:[^"\\\n]|\\.)*)"')
ESCAPES = {"n": "\n", "r": "\r", "t": "\t", '"': '"', "\\": "\\", "'": "'"}


def decode(body):
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(0)), body)


def without_comments(code):
    """The code with comments blanked, strings kept."""
    out, i = [], 0
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'', re.S)
    for match in pattern.finditer(code):
        out.append(code[i:match.start()])
        token = match.group(0)
        out.append(token if token[0] in "\"'" else re.sub(r"[^\n]", " ", token))
        i = match.end()
    out.append(code[i:])
    return "".join(out)


def split_arguments(code, open_at):
    """The top-level arguments of the call whose '(' is at `open_at`, as written."""
    depth, args, start, i = 0, [], open_at + 1, open_at
    while i < len(code):
        ch = code[i]
        if ch == '"':
            i = LITERAL.match(code, i).end()
            continue
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
            if depth == 0:
                args.append(code[start:i])
                return [" ".join(a.split()) for a in args]
        elif ch == "," and depth == 1:
            args.append(code[start:i])
            start = i + 1
        i += 1
    return []


def only_literals(argument):
    """The text of an argument made of adjacent string literals alone, or None."""
    rest = LITERAL.sub("", argument).strip()
    if rest:
        return None
    return "".join(decode(m.group(1)) for m in LITERAL.finditer(argument))


def function_body(code, name):
    match = re.search(r"\b" + re.escape(name) + r"\s*\([^;{]*\)\s*(?:const\s*)?\{", code)
    if not match:
        return None
    depth, i = 0, match.end() - 1
    while i < len(code):
        if code[i] == '"':
            i = LITERAL.match(code, i).end()
            continue
        depth += {"{": 1, "}": -1}.get(code[i], 0)
        if depth == 0:
            return code[match.end():i]
        i += 1
    return None


def sources(root):
    for base in SOURCE_ROOTS:
        for folder, _, files in os.walk(os.path.join(root, base)):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(folder, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/"), path


def box_texts():
    """Every text of BOXES and REASONS with its parts to fill in removed: the pieces a literal
    of the code must be part of."""
    pieces = [title for title, _ in BOXES]
    for text in [t for _, t in BOXES] + [r for pair in REASONS for r in pair]:
        pieces += [normalise(p) for p in PLACEHOLDER.split(text)[::2] if normalise(p)]
    return pieces


def in_table(literal):
    """Whether each part of a literal (around a {file} the program fills in) is in some text."""
    parts = [normalise(part) for part in literal.split("{file}") if normalise(part)]
    pieces = box_texts()
    return all(any(part in piece for piece in pieces) for part in parts)


def code_problems(root):
    problems, seen_built = [], set()
    titles = {title for title, _ in BOXES}
    texts = {normalise(text) for _, text in BOXES}
    call = re.compile(r"(?<![\w:.>])(" + "|".join(BOX_CALLS) + r")\s*\(")
    for relative, path in sources(root):
        if relative in PLUMBING:
            continue
        with open(path, encoding="utf-8") as source:
            code = without_comments(source.read())
        for match in call.finditer(code):
            if not relative.startswith(BOX_CALLS_ONLY_IN.get(match.group(1), "")):
                continue
            before = code[max(0, match.start() - 40):match.start()]
            if re.search(r"(\bint|\bvoid|\bbool|::)\s*$", before):
                continue  # a declaration or definition, not a call
            args = split_arguments(code, match.end() - 1)
            text_at, title_at = BOX_CALLS[match.group(1)]
            if len(args) <= text_at:
                continue
            text = only_literals(args[text_at])
            if text is None:
                if (relative, args[text_at]) not in BUILT_CALLS:
                    problems.append(f"{relative}: a box with a built text not in BUILT_CALLS: {args[text_at]}")
                seen_built.add((relative, args[text_at]))
            elif normalise(text) not in texts:
                problems.append(f"{relative}: box text not in BOXES: {text!r}")
            if title_at is not None and len(args) > title_at:
                title = only_literals(args[title_at])
                if title is not None and title not in titles:
                    problems.append(f"{relative}: box title not in BOXES: {title!r}")
    with open(os.path.join(root, "packaging/windows/launcher/GirthminderStart.cpp"), encoding="utf-8") as source:
        caption = re.search(r'kCaption\s*=\s*L"((?:[^"\\]|\\.)*)"', source.read())
    if not caption or decode(caption.group(1)) not in titles:
        problems.append("GirthminderStart.cpp: the launcher's box title (kCaption) is not a title in BOXES")
    for stale in sorted(BUILT_CALLS - seen_built):
        problems.append(f"BUILT_CALLS names a call no longer in the code: {stale}")

    for relative, name in BUILDERS:
        with open(os.path.join(root, relative), encoding="utf-8") as source:
            body = function_body(without_comments(source.read()), name)
        if body is None:
            problems.append(f"{relative}: no function {name}")
            continue
        for match in LITERAL.finditer(body):
            literal = decode(match.group(1))
            if re.search(r"[A-Za-z]{2}", literal) and not in_table(literal):
                problems.append(f"{relative}: {name} builds a box from {literal!r}, in no text of BOXES")

    with open(os.path.join(root, "src/storage/format/SaveFailure.cpp"), encoding="utf-8") as source:
        failures = without_comments(source.read())
    rows = re.findall(r'\{\s*[\w:]+\s*,\s*"((?:[^"\\]|\\.)*)"\s*,\s*"((?:[^"\\]|\\.)*)"\s*\}', failures)
    if not rows:
        problems.append("SaveFailure.cpp: no rows of reasons found")
    reasons = {(normalise(r), normalise(a.replace("{file name}", "{file}"))) for r, a in REASONS}
    for why, what in rows:
        if (normalise(decode(why)), normalise(decode(what))) not in reasons:
            problems.append(f"SaveFailure.cpp: reason not in REASONS: {decode(why)!r} / {decode(what)!r}")
    fallback = re.search(r'return \{std::string\("((?:[^"\\]|\\.)*)"\) \+ std::strerror\(cause\) \+ "\."', failures)
    if not fallback or ("the system reported: {the system's message}.", "") not in REASONS or \
            decode(fallback.group(1)) != "the system reported: ":
        problems.append("SaveFailure.cpp: the fallback reason (the system's own words) is not as in REASONS")

    with open(os.path.join(root, "src/res/Resources.cpp"), encoding="utf-8") as source:
        resources = without_comments(source.read())
    for message in re.findall(r'case IDP_\w+:\s*return "((?:[^"\\]|\\.)*)";', resources):
        if normalise(decode(message)) not in texts:
            problems.append(f"Resources.cpp: message string not in BOXES: {decode(message)!r}")
    return problems


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    problems = code_problems(root) + missing_from_manual(manual_rows(os.path.join(root, "docs", "manual.htm")))
    for problem in problems:
        print(problem)
    if problems:
        sys.exit(1)
    print(f"the manual names all {len(BOXES)} boxes and {len(REASONS)} reasons")


if __name__ == "__main__":
    main()
