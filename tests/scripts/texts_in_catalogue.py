#!/usr/bin/env python3
"""Checks that every text the user may see comes from the one catalogue.

usage: texts_in_catalogue.py ROOT

- In logic/, cli/ and python/, a string literal holding Cyrillic stands inside UI_TEXT(...)
  (a catalogue text, which the faces translate) or inside a log statement LOG_*(...) or a
  LOG_TEXT(...) (the event log keeps its Russian records).
- Every finished translation of gui/translations/riradevir_en.ts holds no Cyrillic.
- No catalogue text is a piece of a message put together by hand (one that starts with a blank
  or ends with a blank or a colon, such as "Профиль " + number): a message has places (%1, %2)
  that its arguments fill.
Prints each finding as FILE:LINE: what; exits 1 when there is one.
"""
import pathlib
import re
import sys
import xml.etree.ElementTree as ElementTree

CYRILLIC = re.compile("[\u0400-\u04ff]")
ALLOWED_CALLS = {"UI_TEXT", "LOG_ERROR", "LOG_WARN", "LOG_INFO", "LOG_DEBUG", "LOG_TEXT"}
FOLDERS = ("logic", "cli", "python")
SUFFIXES = {".cpp", ".h", ".py", ".pyi"}


def literals(source):
    """(line, text, enclosing call names) of every string literal, comments left out."""
    found = []
    calls = []  # the identifier before each open parenthesis
    last_end = None  # where the last string literal ended
    i, line, n = 0, 1, len(source)
    while i < n:
        c = source[i]
        if c == "\n":
            line += 1
            i += 1
        elif source.startswith("//", i) or (c == "#" and source.startswith("# ", i)):
            end = source.find("\n", i)
            i = n if end < 0 else end
        elif source.startswith("/*", i):
            end = source.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += source.count("\n", i, end)
            i = end
        elif source.startswith('R"', i):
            delimiter = source[i + 2:source.index("(", i)]
            end = source.index(")" + delimiter + '"', i) + len(delimiter) + 2
            found.append((line, source[i:end], tuple(calls)))
            line += source.count("\n", i, end)
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and source[j] != c:
                j += 2 if source[j] == "\\" else 1
            if c == '"':
                # Literals with only blanks between them are one text, as the compiler joins them.
                if found and last_end is not None and not source[last_end:i].strip():
                    first_line, text, where = found.pop()
                    found.append((first_line, text + source[i + 1:j], where))
                else:
                    found.append((line, source[i + 1:j], tuple(calls)))
                last_end = j + 1
            line += source.count("\n", i, j)
            i = j + 1
        elif c == "(":
            name = re.search(r"([A-Za-z_][A-Za-z_0-9]*)\s*$", source[max(0, i - 64):i])
            calls.append(name.group(1) if name else "")
            i += 1
        elif c == ")":
            if calls:
                calls.pop()
            i += 1
        else:
            i += 1
    return found


def main(root):
    root = pathlib.Path(root)
    problems = []
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SUFFIXES:
                continue
            text = path.read_text("utf-8")
            if path.suffix in {".py", ".pyi"}:
                for number, row in enumerate(text.splitlines(), 1):
                    code = row.split("#", 1)[0]
                    if CYRILLIC.search(code):
                        problems.append(f"{path.relative_to(root)}:{number}: Cyrillic outside "
                                        "the catalogue")
                continue
            for number, literal, calls in literals(text):
                if calls and calls[-1] == "UI_TEXT" and re.search(r"(\s|:)$|^\s", literal):
                    problems.append(f"{path.relative_to(root)}:{number}: \"{literal[:60]}\" is "
                                    "a piece of a composed message: give the message places "
                                    "(%1) and fill them with its arguments")
                if CYRILLIC.search(literal) and not ALLOWED_CALLS.intersection(calls):
                    problems.append(f"{path.relative_to(root)}:{number}: \"{literal[:60]}\" is "
                                    "shown without the catalogue (UI_TEXT) or logged without "
                                    "LOG_*")
    ts = root / "gui" / "translations" / "riradevir_en.ts"
    for message in ElementTree.parse(ts).getroot().iter("message"):
        source = message.findtext("source") or ""
        translation = message.find("translation")
        if translation is not None and CYRILLIC.search(translation.text or ""):
            problems.append(f"{ts.relative_to(root)}: the translation of \"{source[:60]}\" "
                            "holds Cyrillic")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
