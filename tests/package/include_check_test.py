#!/usr/bin/env python3
"""scripts/check-includes.py over small trees: a clean house passes; each
kind of fault fails it, counted once, its message naming the files."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-includes.py")

# A house that keeps the rules: main.cpp over the window, two parts and the
# two leaf modules, jobs/ over sys/, a relative include, system headers.
CLEAN = {
    "app/main.cpp": ["<windows.h>", "app/main_window.h", "app/row_tip.h", "sys/paths.h"],
    "app/main_window.h": ["app/window_state.h"],
    "app/main_window.cpp": ["app/main_window.h", "app/row_tip.h", "app/row_actions.h",
                            "app/control_ids.h", "jobs/merge_queue.h", "ui/folder_picker.h"],
    "app/control_ids.h": [],
    "app/window_state.h": ["jobs/merge_queue.h", "sys/text.h"],
    "app/window_state.cpp": ["app/window_state.h", "app/control_ids.h"],
    "app/row_tip.h": ["app/window_state.h"],
    "app/row_tip.cpp": ["app/row_tip.h", "app/control_ids.h", "jobs/folder_list.h",
                        "ui/folder_picker.h", "sys/paths.h"],
    "app/row_actions.h": ["sys/text.h"],
    "app/row_actions.cpp": ["app/row_actions.h", "sys/paths.h"],
    "jobs/folder_list.h": ["sys/text.h"],
    "jobs/folder_list.cpp": ["folder_list.h"],
    "jobs/merge_queue.h": ["jobs/merge_step.h", "sys/text.h"],
    "jobs/merge_step.h": ["jobs/folder_list.h"],
    "ui/folder_picker.h": ["sys/text.h"],
    "ui/folder_picker.cpp": ["ui/folder_picker.h", "sys/paths.h", "<shlobj.h>"],
    "sys/text.h": ["<string>"],
    "sys/paths.h": ["sys/text.h"],
    "sys/paths.cpp": ["sys/paths.h"],
}

# (case, includes added to the clean house, faults, texts the output holds)
CASES = [
    ("a clean house", {}, 0, ["19 files in 12 modules"]),
    ("a circle of two parts",
     {"app/row_tip.cpp": ["app/row_actions.h"], "app/row_actions.cpp": ["app/row_tip.h"]}, 3,
     ["circle of 2 modules: app/row_actions.cpp -> app/row_tip.h, app/row_tip.cpp -> app/row_actions.h"]),
    ("a circle of three jobs modules", {"jobs/folder_list.h": ["jobs/merge_queue.h"]}, 1,
     ["circle of 3 modules: jobs/folder_list.h -> jobs/merge_queue.h, "
      "jobs/merge_queue.h -> jobs/merge_step.h, jobs/merge_step.h -> jobs/folder_list.h"]),
    ("jobs including app", {"jobs/folder_list.cpp": ["app/control_ids.h"]}, 1,
     ["jobs/folder_list.cpp:2: includes app/control_ids.h: jobs/ may include only jobs/ and sys/"]),
    ("ui including jobs", {"ui/folder_picker.cpp": ["jobs/folder_list.h"]}, 1,
     ["ui/folder_picker.cpp:4: includes jobs/folder_list.h: ui/ may include only ui/ and sys/"]),
    ("sys including jobs", {"sys/paths.cpp": ["jobs/folder_list.h"]}, 1,
     ["sys/paths.cpp:2: includes jobs/folder_list.h: sys/ may include only sys/"]),
    # The window includes its parts: a part that includes it closes a circle.
    ("a part including main_window.h", {"app/row_tip.cpp": ["app/main_window.h"]}, 2,
     ["app/row_tip.cpp:6: includes app/main_window.h: only app/main.cpp includes the window",
      "circle of 2 modules: app/main_window.cpp -> app/row_tip.h, app/row_tip.cpp -> app/main_window.h"]),
    ("a part including another part", {"app/row_actions.cpp": ["app/row_tip.h"]}, 1,
     ["app/row_actions.cpp:3: includes app/row_tip.h: a part of the window (app/row_actions) "
      "includes another part (app/row_tip)"]),
    ("a leaf including a part", {"app/control_ids.h": ["app/row_actions.h"]}, 1,
     ["app/control_ids.h:1: includes app/row_actions.h: a leaf module (app/control_ids)"]),
    ("a missing header", {"app/row_actions.cpp": ["app/row_menu.h"]}, 1,
     ['app/row_actions.cpp:3: includes "app/row_menu.h", which does not exist']),
    # The tree's top is on the include path: <app/x.h> reaches the project.
    ("sys including app in angle brackets", {"sys/paths.cpp": ["<app/control_ids.h>"]}, 1,
     ["sys/paths.cpp:2: includes app/control_ids.h: sys/ may include only sys/"]),
]


def build(root, added):
    for path in sorted(set(CLEAN) | set(added)):
        lines = []
        for name in CLEAN.get(path, []) + added.get(path, []):
            lines.append("#include %s" % (name if name.startswith("<") else '"%s"' % name))
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")


def main():
    failed = 0
    for name, added, faults, texts in CASES:
        with tempfile.TemporaryDirectory() as root:
            build(root, added)
            run = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        out = run.stdout + run.stderr
        wrong = []
        if run.returncode != (1 if faults else 0):
            wrong.append("exit code %d" % run.returncode)
        if faults:
            last = "check-includes: %d fault%s" % (faults, "" if faults == 1 else "s")
            if out.rstrip("\n").split("\n")[-1] != last or len(out.rstrip("\n").split("\n")) != faults + 1:
                wrong.append("not %d fault line(s) and then \"%s\"" % (faults, last))
        wrong += ["no \"%s\"" % text for text in texts if text not in out]
        if wrong:
            failed += 1
            print("FAIL %s: %s; the check printed:\n%s" % (name, "; ".join(wrong), out))
        else:
            print("ok   %s" % name)
    print("include_check_test: %d of %d cases failed" % (failed, len(CASES)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
