#!/usr/bin/env python3
"""tools/check-layers.py against a small project of its own: a clean tree passes, and each way
of reaching past the layers is caught, however the include is written."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                     "check-layers.py")

# A tree that keeps to the rules: (path, text, target).
CLEAN = {
    "app/Clean.cpp": ("#include <string>\n#include <tinyxml.h>\n#include \"app/Helper.h\"\n"
                      "#include \"win32/windows.h\"\n#include \"zqgame/BuildSettings.h\"\n",
                      "zq_app"),
    "app/Helper.h": ("#pragma once\n#include <vector>\n", None),
    "platform/win32/include/win32/windows.h": ("#pragma once\n#include <cstdint>\n", None),
    "platform/win32/internal/win32/glue.h": ("#pragma once\n#include <unistd.h>\n", None),
    "platform/win32/src/Private.h": ("#pragma once\nint g_nPrivate;\n", None),
    # A layer reads the operating system as it likes.
    "platform/win32/src/Uses.cpp": ("#include <pwd.h>\n#include <netdb.h>\n#include \"Private.h\"\n"
                                    "#include \"win32/windows.h\"\n", "zq_win32"),
    "platform/kit/src/Kit.cpp": ("#include \"win32/windows.h\"\n#include \"win32/glue.h\"\n",
                                 "zq_kit"),
    "build/generated/zqgame/BuildSettings.h": ("#pragma once\n", None),
}

# (what is tried, files added, the header the check must name)
TRICKS = [
    ("an OS header named through a macro",
     {"app/Macro.cpp": ("#define ZQ_HEADER <pwd.h>\n#include ZQ_HEADER\n", "zq_app")},
     "/pwd.h"),
    ("<signal.h> after a standard header",
     {"app/Signal.cpp": ("#include <string>\n#include <signal.h>\n", "zq_app")}, "/signal.h"),
    ("<netdb.h>", {"app/Netdb.cpp": ("#include <netdb.h>\n", "zq_cipher")}, "/netdb.h"),
    ("a relative path into a layer's private folder",
     {"net/Relative.cpp": ("#include \"../platform/win32/src/Private.h\"\n", "zq_app")},
     "platform/win32/src/Private.h"),
    ("an OS header inside an included .inc file",
     {"ui/Helpers.inc": ("#include <dirent.h>\n", None),
      "ui/Inc.cpp": ("#include \"Helpers.inc\"\n", "zq_app")}, "/dirent.h"),
    ("the standard library's internals named directly",
     {"app/Internals.cpp": ("#include <ext/stdio_filebuf.h>\n", "zq_app")},
     "ext/stdio_filebuf.h"),
    ("an OS header through a layer's public header",
     {"platform/win32/include/win32/leaky.h": ("#pragma once\n#include <sys/stat.h>\n", None),
      "app/Leak.cpp": ("#include \"win32/leaky.h\"\n", "zq_app")}, "/sys/stat.h"),
    ("a layer's internal glue from the system",
     {"app/Glue.cpp": ("#include \"../platform/win32/internal/win32/glue.h\"\n", "zq_app")},
     "platform/win32/internal/win32/glue.h"),
    ("a generated source of the program",
     {"app/Main.cpp": ("#include <string>\n", "ZQGame"),
      "build/app/Generated.cpp": ("#include <pwd.h>\n", "ZQGame")}, "/pwd.h"),
    ("a layer including the system's header",
     {"platform/win32/src/Up.cpp": ("#include \"../../../app/Helper.h\"\n", "zq_win32")},
     "app/Helper.h"),
    ("a layer reading the settings header",
     {"platform/runtime/src/Settings.cpp": ("#include \"zqgame/BuildSettings.h\"\n",
                                            "zq_runtime")},
     "<build>/generated/zqgame/BuildSettings.h"),
    ("the kit reading win32's private sources",
     {"platform/kit/src/Peek.cpp": ("#include \"../../win32/src/Private.h\"\n", "zq_kit")},
     "platform/win32/src/Private.h"),
    ("win32 reading a layer that builds on it",
     {"platform/kit/include/kit/UIlib.h": ("#pragma once\n", None),
      "platform/win32/src/Down.cpp": ("#include \"../../kit/include/kit/UIlib.h\"\n",
                                      "zq_win32")},
     "platform/kit/include/kit/UIlib.h"),
]


def make_project(root, files):
    """Writes the files and a compile_commands.json compiling every one with a target."""
    build = os.path.join(root, "build")
    entries = []
    for rel, (text, target) in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        if target is None:
            continue
        include = ["-I" + root, "-I" + os.path.join(root, "platform/win32/include"),
                   "-I" + os.path.join(build, "generated")]
        if "platform/win32/src" in rel:
            include.append("-I" + os.path.join(root, "platform/win32/src"))
        if target == "zq_kit":
            include.append("-I" + os.path.join(root, "platform/win32/internal"))
        obj = "CMakeFiles/%s.dir/%s.o" % (target, os.path.basename(rel))
        entries.append({"directory": build, "file": path,
                        "command": " ".join(["g++", "-std=c++20"] + include +
                                            ["-o", obj, "-c", path])})
    os.makedirs(build, exist_ok=True)
    with open(os.path.join(build, "compile_commands.json"), "w") as f:
        json.dump(entries, f)
    return build


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        build = make_project(root, files)
        run = subprocess.run([sys.executable, CHECK, root, build], capture_output=True, text=True)
        return run.returncode, run.stdout + run.stderr


class CheckLayers(unittest.TestCase):
    def test_a_tree_that_keeps_to_the_rules_passes(self):
        status, output = run_check(CLEAN)
        self.assertEqual(status, 0, output)

    def test_each_way_past_the_layers_fails_naming_the_header(self):
        for name, added, header in TRICKS:
            with self.subTest(name):
                status, output = run_check({**CLEAN, **added})
                self.assertEqual(status, 1, output)
                offenders = [line for line in output.splitlines() if " reads " in line]
                self.assertEqual(len(offenders), 1, output)
                self.assertIn(header + " (", offenders[0])

    def test_no_compile_database_is_an_error_not_a_pass(self):
        with tempfile.TemporaryDirectory() as root:
            run = subprocess.run([sys.executable, CHECK, root, root], capture_output=True,
                                 text=True)
            self.assertEqual(run.returncode, 2, run.stdout)


if __name__ == "__main__":
    unittest.main()
