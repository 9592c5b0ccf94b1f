#!/usr/bin/env python3
"""Every path of the repository that the documents name exists in the tree.

Reads README.md, CONTRIBUTING.md and docs/*.md and docs/*.htm, takes what stands in backticks
(or in <code>), in Markdown links and in href/src attributes, and fails for every path under one
of the repository's top folders (src/, tests/, scripts/, ...) that is not there. A path may end
in '/' (a folder), carry a '#anchor', be followed by arguments (`scripts/fuzz [SECONDS]`) or
end in a glob or a placeholder (`tests/wine/*.sh`, `src/platform/<backend>/`): then the part
before it must exist.

Usage: paths_exist.py SOURCE_DIR
"""

import glob
import html
import os
import re
import sys

ROOTS = ("src", "tests", "scripts", "packaging", "docs", "templates", "cmake", "bench", "tools", "fuzz", ".ci")
# A path at the start of a token, not the tail of another path (/usr/share/.../templates/x).
PATH = re.compile(r"(?<![\w./\\~$%-])(?:\./)?((?:" + "|".join(re.escape(r) for r in ROOTS) + r")/[^\s`'\"()\[\],;|]*)")
# The places a document names a file: `code`, <code>code</code>, [text](target), href="target".
SPANS = [re.compile(r"``?([^`\n]+)``?"), re.compile(r"<code>(.*?)</code>", re.S),
         re.compile(r"\]\(([^)\s]+)\)"), re.compile(r"\b(?:href|src)=\"([^\"]+)\"")]
PLACEHOLDER = re.compile(r"[*?{<…]|\.\.\.|XXX")


def documents(root):
    names = ["README.md", "CONTRIBUTING.md"]
    names += sorted(os.path.relpath(p, root) for p in glob.glob(os.path.join(root, "docs", "*.md")))
    names += sorted(os.path.relpath(p, root) for p in glob.glob(os.path.join(root, "docs", "*.htm")))
    return names


def named_paths(text, is_html):
    for span in SPANS:
        for match in span.finditer(text):
            inner = match.group(1)
            if is_html:
                inner = html.unescape(re.sub(r"<[^>]+>", "", inner))
            for path in PATH.finditer(inner):
                yield path.group(1)


def checked_part(path):
    """The part of a named path that must exist: up to a placeholder, without an anchor or
    trailing punctuation."""
    path = path.split("#", 1)[0]
    placeholder = PLACEHOLDER.search(path)
    if placeholder:
        path = path[:placeholder.start()]
        path = path[:path.rfind("/") + 1]  # the folder that holds the varying part
    return path.rstrip(".:")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    missing, seen = [], 0
    for name in documents(root):
        with open(os.path.join(root, name), encoding="utf-8") as document:
            text = document.read()
        for path in sorted(set(named_paths(text, name.endswith(".htm")))):
            part = checked_part(path)
            if not part:
                continue
            seen += 1
            if not os.path.exists(os.path.join(root, part)):
                missing.append(f"{name}: {path} is not in the tree")
    for line in missing:
        print(line)
    if missing:
        sys.exit(1)
    print(f"every one of the {seen} repository paths named in the documents exists")


if __name__ == "__main__":
    main()
