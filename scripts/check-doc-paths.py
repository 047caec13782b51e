#!/usr/bin/env python3
"""Checks that the repository paths and CMake presets the documents name exist.

Usage: check-doc-paths.py [TREE]   (default: the repository this script lies in)

Reads README.md, CONTRIBUTING.md and every .md under docs/ (those that
exist). A text in backticks is a repository path when it starts with one of
the repository's top folders or files and holds a "/" or ends in a known
extension; it must exist (with a trailing "/", as a folder). Texts with
blanks, wildcards or placeholders are examples, not paths; paths under
build/ are made by the build (build/ is no top folder here). Each
`--preset NAME` in backticks must be a preset of CMakePresets.json of the
kind its command takes. Exit 1, one line per fault, when any is missing.
"""
import json
import os
import re
import sys

TOPS = ("app/", "jobs/", "ui/", "sys/", "tests/", "scripts/", "docs/", "res/", "cmake/", ".ci/",
        "CMakeLists.txt", "CMakePresets.json", "README.md", "CONTRIBUTING.md")
EXTENSIONS = (".sh", ".py", ".cpp", ".h", ".md", ".txt", ".png", ".json", ".cmake", ".rc",
              ".manifest")
# <name>, a lone N (扫描页N.pdf), "..." and wildcards stand for names.
PLACEHOLDER = re.compile(r"[<>*?]|\.\.\.|(^|[^A-Za-z0-9_])N([^A-Za-z0-9_]|$)")
CODE_SPAN = re.compile(r"(`+)(.+?)(?<!`)\1(?!`)", re.S)
FENCE = re.compile(r"^ {0,3}(```|~~~)")
PRESET = re.compile(r"--preset(?:=|\s+)(\S+)")
# Which list of CMakePresets.json a command's --preset names.
KINDS = (("ctest", "testPresets"), ("--workflow", "workflowPresets"),
         ("--build", "buildPresets"), ("cpack", "packagePresets"), ("cmake", "configurePresets"))


def documents(root):
    found = [name for name in ("README.md", "CONTRIBUTING.md")
             if os.path.isfile(os.path.join(root, name))]
    for where, dirs, files in os.walk(os.path.join(root, "docs")):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(".md"):
                found.append(os.path.relpath(os.path.join(where, name), root).replace(os.sep, "/"))
    return found


def code_spans(text):
    """(line, text) of each span in backticks outside fenced blocks; a span
    may run over a line break, which Markdown reads as a blank."""
    lines = text.split("\n")
    fenced = False
    for number, line in enumerate(lines):
        if FENCE.match(line):
            fenced = not fenced
            lines[number] = ""
        elif fenced:
            lines[number] = ""
    kept = "\n".join(lines)
    for m in CODE_SPAN.finditer(kept):
        yield kept.count("\n", 0, m.start()) + 1, m.group(2).replace("\n", " ").strip()


def is_path(span):
    if not span or any(c.isspace() for c in span) or PLACEHOLDER.search(span):
        return False
    if not any(span == top or (top.endswith("/") and span.startswith(top)) for top in TOPS):
        return False
    return "/" in span or span.endswith(EXTENSIONS)


def path_fault(root, span):
    full = os.path.join(root, span)
    if span.endswith("/"):
        if os.path.isdir(full):
            return None
        return "is no folder" if os.path.exists(full.rstrip("/")) else "does not exist"
    return None if os.path.exists(full) else "does not exist"


def named_presets(span):
    """(kind, name) of each `--preset NAME` in a span, one command at a time."""
    for command in re.split(r"&&|\|\||[;|]", span):
        words = command.split()
        for m in PRESET.finditer(command):
            name = m.group(1)
            if re.search(r"[<>$]", name) or name == "NAME":
                continue
            kind = next((k for word, k in KINDS if word in words), None)
            yield kind, name


def read_presets(root):
    try:
        with open(os.path.join(root, "CMakePresets.json"), encoding="utf-8") as f:
            presets = json.load(f)
    except (OSError, ValueError):
        return None
    return {kind: {p.get("name") for p in presets.get(kind, [])} for _, kind in KINDS}


def check(root):
    faults, paths, preset_count = [], 0, 0
    docs = documents(root)
    if "README.md" not in docs:
        faults.append("README.md does not exist in %s" % root)
    presets = None
    for doc in docs:
        with open(os.path.join(root, doc), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for line, span in code_spans(text):
            where = "%s:%d" % (doc, line)
            if is_path(span):
                paths += 1
                fault = path_fault(root, span)
                if fault:
                    faults.append("%s: `%s` %s in the repository" % (where, span, fault))
            for kind, name in named_presets(span):
                preset_count += 1
                if presets is None:
                    presets = read_presets(root)
                if presets is None:
                    faults.append("%s: `--preset %s`, but CMakePresets.json cannot be read" % (where, name))
                elif kind is None:
                    if not any(name in names for names in presets.values()):
                        faults.append("%s: `--preset %s` is no preset of CMakePresets.json"
                                      % (where, name))
                elif name not in presets[kind]:
                    faults.append("%s: `--preset %s` is not among the %s of CMakePresets.json"
                                  % (where, name, kind))
    return faults, docs, paths, preset_count


def main(argv):
    if len(argv) > 2:
        print("usage: check-doc-paths.py [TREE]", file=sys.stderr)
        return 2
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.abspath(argv[1] if len(argv) == 2 else os.path.join(here, ".."))
    faults, docs, paths, presets = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print("check-doc-paths: %d fault%s" % (len(faults), "" if len(faults) == 1 else "s"))
        return 1
    print("check-doc-paths: the %d paths and %d presets named in %s exist"
          % (paths, presets, ", ".join(docs)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
