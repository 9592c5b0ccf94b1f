#!/usr/bin/env python3
"""The command line's three descriptions kept in step.

Reads what the built program's --help lists (its commands, each command's options, the options
for every command and the exit statuses) and fails when the manual page or the bash completion
leaves any of it out:

- the manual page, rendered by groff: each command in SYNOPSIS with its options, a subsection
  of COMMANDS that names each of them, the options for every command under OPTIONS, each exit
  status under EXIT STATUS;
- the bash completion, called as bash calls it on Tab: the commands after "girthminder ", the
  options for every command after "girthminder --", and each command's own options after
  "girthminder COMMAND --".

The manual page and the completion may say more than --help (a command still to come).

Usage: command_line_documented.py GIRTHMINDER MANUAL_PAGE COMPLETION_FILE
"""

import os
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])--[a-z][a-z0-9-]*(?![\w-])")


def paragraphs(text):
    return [p for p in re.split(r"\n\s*\n", text) if p.strip()]


def parse_help(text):
    """The commands with their options, the options for every command, the exit statuses."""
    commands, common, statuses = {}, [], []
    for paragraph in paragraphs(text):
        lines = paragraph.splitlines()
        head = lines[0].strip().lower()
        if head.startswith("commands"):
            command = None
            for line in lines[1:]:
                indent = len(line) - len(line.lstrip())
                if indent > 8:
                    continue  # a description, which may name other commands' options
                syntax = re.split(r"\s{2,}", line.strip())[0]
                match = re.match(r"  ([a-z][a-z0-9-]*)\b", line)
                if match:
                    command = match.group(1)
                    commands[command] = []
                if command:
                    commands[command] += [o for o in OPTION.findall(syntax) if o not in commands[command]]
        elif head.startswith("options"):
            common = [m.group(1) for m in (re.match(r"\s+(--[a-z][a-z0-9-]*)", line) for line in lines[1:]) if m]
        elif head.startswith("exit status"):
            statuses = re.findall(r"(?:^exit status:|;)\s*(\d+)\s", " ".join(lines).lower())
    return commands, common, statuses


def render_manual(path):
    """The page as plain text on one long line per paragraph, without hyphenation."""
    result = subprocess.run(
        ["groff", "-man", "-Tascii", "-P-cbou", "-rLL=400n", "-rHY=0", path],
        capture_output=True, text=True, check=True,
        env=dict(os.environ, LC_ALL="C"))
    return result.stdout


SECTION = re.compile(r"^([A-Z][A-Z ]+)$")  # a heading in capitals at the margin
SUBSECTION = re.compile(r"^   (\S.*)$")  # indented by three blanks


def headed(text, heading):
    """The parts of the text by their headings."""
    found, name = {}, None
    for line in text.splitlines():
        match = heading.match(line)
        if match:
            name = match.group(1).strip()
            found[name] = ""
        elif name is not None:
            found[name] += line + "\n"
    return found


def completion_offers(completion, words):
    """What Tab offers at the end of the words (the last is the word being typed)."""
    script = r"""
source "$1" || exit 3
shift
function=$(complete -p girthminder 2>/dev/null | sed -n 's/.* -F \([^ ]*\) .*/\1/p')
[[ -n $function ]] || exit 4
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMPREPLY=()
"$function" girthminder "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
"""
    result = subprocess.run(["bash", "-c", script, "bash", completion] + words,
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"the completion could not be called (status {result.returncode}): {result.stderr}")
    return set(result.stdout.split())


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    program, manual, completion = sys.argv[1:]
    help_text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    commands, common, statuses = parse_help(help_text)
    problems = []
    for what, found in (("commands", commands), ("options for every command", common), ("exit statuses", statuses)):
        if not found:
            problems.append(f"--help lists no {what} that this test can read; has its layout changed?\n{help_text}")
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1

    rendered = render_manual(manual)
    page = headed(rendered, SECTION)
    subsections = {name.split()[0]: text for name, text in headed(page.get("COMMANDS", ""), SUBSECTION).items()}
    synopsis = [" ".join(p.split()) for p in paragraphs(page.get("SYNOPSIS", ""))]

    def names(text):
        return set(OPTION.findall(text))

    for command, options in commands.items():
        forms = [s for s in synopsis if s.startswith("girthminder ") and command in s.split()]
        if not forms:
            problems.append(f"manual page: SYNOPSIS has no form of {command}")
        else:
            for option in options:
                if not any(option in names(form) for form in forms):
                    problems.append(f"manual page: SYNOPSIS gives {command} without {option}")
        if command not in subsections:
            problems.append(f"manual page: COMMANDS has no subsection {command}")
        else:
            for option in options:
                if option not in names(subsections[command]):
                    problems.append(f"manual page: COMMANDS, {command}: {option} is not described")
    for option in common:
        if option not in names(page.get("OPTIONS", "")):
            problems.append(f"manual page: OPTIONS does not describe {option}")
    exit_items = set(re.findall(r"^ {7}(\d+)\s", page.get("EXIT STATUS", ""), re.M))
    for status in statuses:
        if status not in exit_items:
            problems.append(f"manual page: EXIT STATUS does not explain {status}")

    def missing_from(words, wanted, where):
        offered = completion_offers(completion, words)
        for word in wanted:
            if word not in offered:
                problems.append(f"bash completion: '{' '.join(words)}<Tab>' does not offer {word} ({where})")

    missing_from(["girthminder", ""], commands, "a command")
    missing_from(["girthminder", "--"], common, "an option for every command")
    for command, options in commands.items():
        missing_from(["girthminder", command, "--"], options + common, f"an option of {command}")

    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    print(f"--help's commands ({', '.join(commands)}), their options and the exit statuses "
          "are in the manual page and the bash completion")
    return 0


if __name__ == "__main__":
    sys.exit(main())
