#!/usr/bin/env python3
"""scripts/check-doc-paths.py over small trees: the paths and presets that
exist pass, examples and build/ are left alone, and each missing path or
preset fails it, its message naming the document, the line and the name."""
import json
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-doc-paths.py")

TREE = ["app/main.cpp", "scripts/test.sh", "docs/README-windows.txt", "tests/support/gate.h",
        "CMakeLists.txt"]
PRESETS = {
    "version": 6,
    "configurePresets": [{"name": "win32"}],
    "buildPresets": [{"name": "win32", "configurePreset": "win32"},
                     {"name": "release", "configurePreset": "win32"}],
    "testPresets": [{"name": "win32", "configurePreset": "win32"}],
}
# Everything here exists or is no path: an example with a blank, a wildcard,
# a placeholder, a file of the build, a bare file name, a fenced block.
GOOD = """# 合并工具

The tool starts in `app/main.cpp`; `scripts/test.sh` runs the tests
(`tests/support/`, `tests/support/gate.h`), `CMakeLists.txt` builds it and
`docs/README-windows.txt` goes into the package. `cmake --preset win32 &&
cmake --build --preset release && ctest --preset win32` builds
`build/win32/bin/quorvane.exe` alone and tests it. Examples: `scripts/test.sh --smoke`,
`tests/support/*.h`, `scripts/<name>.sh`, `docs/扫描页N.pdf`, `main_window.cpp`.

```
app/nothing.cpp
```
"""

# (case, documents written, faults, texts the output holds)
CASES = [
    ("paths and presets that exist", {"README.md": GOOD}, 0,
     ["the 6 paths and 3 presets named in README.md exist"]),
    ("a missing file", {"README.md": GOOD + "\nThe layout: `app/main_windw.cpp`.\n"}, 1,
     ["README.md:14: `app/main_windw.cpp` does not exist in the repository"]),
    ("a file named as a folder", {"README.md": GOOD + "\n`scripts/test.sh/`\n"}, 1,
     ["README.md:14: `scripts/test.sh/` is no folder in the repository"]),
    ("a missing path in docs/ and CONTRIBUTING.md",
     {"README.md": GOOD, "docs/guide/使用说明.md": "Run\n`scripts/run.sh`.\n",
      "CONTRIBUTING.md": "See `.ci/run` and `CONTRIBUTING.md`.\n"}, 2,
     ["docs/guide/使用说明.md:2: `scripts/run.sh` does not exist",
      "CONTRIBUTING.md:1: `.ci/run` does not exist"]),
    ("a missing preset, over a line break",
     {"README.md": GOOD + "\n`cmake --workflow\n--preset win32`\n"}, 1,
     ["README.md:14: `--preset win32` is not among the workflowPresets"]),
    ("a build preset given to configure", {"README.md": GOOD + "\n`cmake --preset release`\n"}, 1,
     ["README.md:14: `--preset release` is not among the configurePresets"]),
]


def build(root, documents):
    for path in TREE:
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        open(os.path.join(root, path), "w").close()
    with open(os.path.join(root, "CMakePresets.json"), "w") as f:
        json.dump(PRESETS, f)
    for path, text in documents.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def main():
    failed = 0
    for name, documents, faults, texts in CASES:
        with tempfile.TemporaryDirectory() as root:
            build(root, documents)
            run = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        out = run.stdout + run.stderr
        lines = out.rstrip("\n").split("\n")
        wrong = []
        if run.returncode != (1 if faults else 0):
            wrong.append("exit code %d" % run.returncode)
        if faults:
            last = "check-doc-paths: %d fault%s" % (faults, "" if faults == 1 else "s")
            if lines[-1] != last or len(lines) != faults + 1:
                wrong.append("not %d fault line(s) and then \"%s\"" % (faults, last))
        wrong += ["no \"%s\"" % text for text in texts if text not in out]
        if wrong:
            failed += 1
            print("FAIL %s: %s; the check printed:\n%s" % (name, "; ".join(wrong), out))
        else:
            print("ok   %s" % name)
    print("doc_paths_test: %d of %d cases failed" % (failed, len(CASES)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
