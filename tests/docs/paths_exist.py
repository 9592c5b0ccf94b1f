#!/usr/bin/env python3
"""Every path of the repository that the documents name exists in the tree, and every link
between them leads somewhere.

Reads README.md, CONTRIBUTING.md and docs/*.md and docs/*.htm, takes what stands in backticks
(or in <code>), in Markdown links and in href/src attributes, and fails for every path under one
of the repository's top folders (src/, tests/, scripts/, ...) that is not there. A path may end
in '/' (a folder), carry a '#anchor', be followed by arguments (`scripts/fuzz [SECONDS]`) or
end in a glob or a placeholder (`tests/wine/*.sh`, `src/platform/<backend>/`): then the part
before it must exist.

A link (a Markdown link or an href/src attribute) that is not a web address is read as a browser
reads it, relative to the document's own folder: the file it names must exist, and its '#anchor'
must be a heading of that Markdown file (as the heading's link name: lower case, punctuation
dropped, spaces as '-') or an id of that HTML file.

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
# Links, as a browser follows them: Markdown links and images, and href/src attributes.
LINKS = [re.compile(r"\]\(([^)\s]+)\)"), re.compile(r"\b(?:href|src)=\"([^\"]+)\"")]
FENCE = re.compile(r"^```.*?^```", re.S | re.M)
WEB = re.compile(r"^[a-z][a-z0-9+.-]*:", re.I)  # https:, mailto:, ...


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


def heading_anchors(text):
    """The link names of a Markdown text's headings, as the usual Markdown renderers make them:
    lower case, every character but letters, digits, '-', '_' and spaces dropped, spaces as '-',
    and a repeated name given -1, -2, ..."""
    anchors, seen = set(), {}
    for match in re.finditer(r"^#{1,6}[ \t]+(.+?)[ \t#]*$", FENCE.sub("", text), re.M):
        heading = re.sub(r"`|\*\*|\[([^\]]*)\]\([^)]*\)", r"\1", match.group(1))
        name = re.sub(r"[^\w\- ]", "", heading.lower()).replace(" ", "-")
        count = seen.get(name, 0)
        seen[name] = count + 1
        anchors.add(name if count == 0 else f"{name}-{count}")
    return anchors


def html_anchors(text):
    return set(re.findall(r"\b(?:id|name)=\"([^\"]+)\"", text))


def anchors_of(path):
    with open(path, encoding="utf-8") as document:
        text = document.read()
    return html_anchors(text) if path.endswith((".htm", ".html")) else heading_anchors(text)


def relative_links(name, text):
    """The links of one document that are not web addresses, as written."""
    if not name.endswith(".htm"):
        text = FENCE.sub("", text)
    for span in LINKS:
        for match in span.finditer(text):
            link = html.unescape(match.group(1))
            if not WEB.match(link) and not link.startswith("/"):
                yield link


def broken_link(root, name, link):
    """Why a link of the document NAME leads nowhere, or None when it leads to its file (and to
    the heading or id its anchor names)."""
    target, _, anchor = link.partition("#")
    folder = os.path.dirname(os.path.join(root, name))
    path = os.path.normpath(os.path.join(folder, target)) if target else os.path.join(root, name)
    if not os.path.exists(path):
        return f"{name}: the link {link} leads to no file"
    if anchor and path.endswith((".md", ".htm", ".html")) and anchor not in anchors_of(path):
        return f"{name}: the link {link} leads to no heading or id of {os.path.relpath(path, root)}"
    return None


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
        for link in sorted(set(relative_links(name, text))):
            seen += 1
            problem = broken_link(root, name, link)
            if problem:
                missing.append(problem)
    for line in missing:
        print(line)
    if missing:
        sys.exit(1)
    print(f"every one of the {seen} repository paths and links named in the documents leads somewhere")


if __name__ == "__main__":
    main()
