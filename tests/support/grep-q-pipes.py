#!/usr/bin/env python3
"""Lists every pipe into a quiet grep (-q, --quiet, --silent) in the given
shell scripts, one "file:line: command" each; exits 1 when it found one.

Under `set -o pipefail` such a pipe fails at random: grep exits at its first
match, the writer then dies of SIGPIPE (status 141) when it writes more, and
pipefail reports that as the pipeline's failure. The scripts match a
captured text instead (grep -q ... <<<"$text") or let grep read all its
input (grep -c, grep ... >/dev/null).

Used by tests/harness-selftest.sh.
"""
import re
import shlex
import sys

# A pipe (not ||), and the command it feeds when that is grep, perhaps
# after `command` or variable assignments: grep's arguments in group 1.
PIPE = re.compile(r"(?<!\|)\|&?(?!\|)")
GREP = re.compile(r"\s*(?:command\s+|\w+=\S*\s+)*(?:\S*/)?[ef]?grep\b(.*)")
ENDS = {"|", "||", "&&", ";", "&", "|&", ")", "(", ";;"}


def quiet(arguments):
    """True when grep's arguments (the rest of its command) ask it to be quiet."""
    try:
        lexer = shlex.shlex(arguments, posix=True, punctuation_chars=True)
        lexer.whitespace_split = True
        tokens = list(lexer)
    except ValueError:  # a quote that goes on past the line
        tokens = arguments.split()
    for token in tokens:
        if token in ENDS:
            break
        if token in ("--quiet", "--silent") or re.fullmatch(r"-[A-Za-z]*q[A-Za-z]*", token):
            return True
    return False


def logical_lines(text):
    """The script's commands as (first line number, text): lines continued
    with a backslash or after a trailing pipe are joined; comments dropped."""
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        start, command = i + 1, lines[i]
        while i + 1 < len(lines) and (command.endswith("\\") or re.search(r"(?<!\|)\|&?\s*$", command)):
            command = (command[:-1] if command.endswith("\\") else command) + " " + lines[i + 1].strip()
            i += 1
        i += 1
        if not command.lstrip().startswith("#"):
            yield start, command


def main(paths):
    found = 0
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for number, command in logical_lines(text):
            for pipe in PIPE.finditer(command):
                m = GREP.match(command, pipe.end())
                if m and quiet(m.group(1)):
                    print("%s:%d: %s" % (path, number, command.strip()))
                    found += 1
                    break
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
