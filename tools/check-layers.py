#!/usr/bin/env python3
"""Fails when the system's code reads a header beyond the layers' public ones, or a platform
layer reads one of the system's.

usage: check-layers.py <source folder> <build folder>

The check looks at what the compiler really read, not at the text of the sources: a text scan
misses an include written through a macro, a relative path into a layer's private folder or a
header pulled in by an included ".inc" file. For every source in the build's
compile_commands.json it runs that source's own compile command (same compiler, flags, include
paths and defines) as a preprocessing run with -H, which lists every header the compiler
opens, nested under the header that included it.

The nesting is what a flat dependency list (-MD) lacks, and what the rule needs: <string>
itself pulls in /usr/include/wchar.h, pthread.h and the rest of the C library it is built on,
and the system may use <string>; but the system including <pwd.h>, <signal.h> or <netdb.h>
itself is reaching past the layers. So a header of the operating system is allowed only below a
header of the C++ standard library (or of TinyXML, which the system uses as it is), never
directly below a file of the project. A header that the standard library had already pulled
into a translation unit is not opened a second time, so including it again goes unseen; it adds
nothing that was not already declared there. What the standard library's own headers declare
(pthread_create comes with <thread>) is beyond what any header check can see.

Who may read what (paths compared after resolving symbolic links):
  system (app/, browser/, bridge/, ui/, net/, and generated sources of the system's targets):
    its own folders; the generated settings folder (<build>/generated); the layers' public
    include folders (platform/*/include); the standard C++ headers, by their standard names
    (top-level files of the compiler's C++ include folder: <string>, <cstdint>, never
    <bits/...> or <ext/...> directly); TinyXML (tinyxml.h, tinystr.h); anything those pull in.
  layer platform/<name>:
    its own folder; the public and internal folders of the layers it builds on (runtime and
    kit build on win32); any header outside the project (GTK, WebKit, cairo, POSIX, ...);
    never the system's folders, the settings header or another layer's private sources.
Sources of tests, benchmarks and tools are not checked.
"""

import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

SYSTEM_DIRS = ("app", "browser", "bridge", "ui", "net")
# The layers each layer builds on; a layer not named here builds on win32.
LAYER_BASES = {"win32": ()}
DEFAULT_LAYER_BASES = ("win32",)
TINYXML_HEADERS = ("tinyxml.h", "tinystr.h")


def inside(path, folder):
    return path == folder or path.startswith(folder + os.sep)


class Tree:
    """Where a header lies, as the rules need it."""

    def __init__(self, source, build, cxx_dirs):
        self.source = os.path.realpath(source)
        self.build = os.path.realpath(build)
        self.generated = os.path.join(self.build, "generated")
        self.cxx_dirs = [os.path.realpath(d) for d in cxx_dirs]

    def classify(self, path):
        """(kind, layer): kind is one of system, settings, public, internal, private, project,
        build, std, std-internal, tinyxml, outside."""
        if inside(path, self.generated):
            return "settings", None
        # The build folder may sit inside the source folder: look at it first.
        if inside(path, self.build):
            rel = os.path.relpath(path, self.build).split(os.sep)
            if rel[0] == "platform" and len(rel) > 2:
                return "build", rel[1]
            return "build", None
        if inside(path, self.source):
            rel = os.path.relpath(path, self.source).split(os.sep)
            if rel[0] in SYSTEM_DIRS:
                return "system", None
            if rel[0] == "platform" and len(rel) > 2:
                if rel[2] == "include":
                    return "public", rel[1]
                if rel[2] == "internal":
                    return "internal", rel[1]
                return "private", rel[1]
            return "project", None
        for d in self.cxx_dirs:
            if inside(path, d):
                # Standard headers are the files at the top of the main C++ folder.
                top = d == self.cxx_dirs[0] and os.path.dirname(path) == d
                return ("std" if top else "std-internal"), None
        if os.path.basename(path) in TINYXML_HEADERS:
            return "tinyxml", None
        return "outside", None


def role_of_source(tree, path):
    kind, layer = tree.classify(path)
    if kind == "system":
        return "system"
    if kind in ("public", "internal", "private"):
        return "layer:" + layer
    return None


def verdict(role, kind, layer, parent_state):
    """'own' for an allowed project or generated file, 'lib' for a library header, None when
    the file may not be read here."""
    if role == "system":
        if kind in ("system", "settings", "public"):
            return "own"
        if kind in ("std", "tinyxml"):
            return "lib"
        if kind in ("std-internal", "outside"):
            return "lib" if parent_state == "lib" else None
        return None
    name = role.split(":", 1)[1]
    bases = LAYER_BASES.get(name, DEFAULT_LAYER_BASES)
    if kind in ("public", "internal", "private") and layer == name:
        return "own"
    if kind in ("public", "internal") and layer in bases:
        return "own"
    if kind == "build" and layer == name:
        return "own"
    if kind in ("std", "std-internal", "tinyxml", "outside"):
        return "lib"
    return None


def cxx_include_dirs(compiler):
    """The compiler's C++ standard library folders, the main one first."""
    run = subprocess.run([compiler, "-x", "c++", "-E", "-v", "-o", os.devnull, os.devnull],
                         capture_output=True, text=True)
    dirs, listing = [], False
    for line in run.stderr.splitlines():
        if line.startswith("#include <...> search starts here"):
            listing = True
        elif line.startswith("End of search list"):
            break
        elif listing:
            # GCC lists its C++ folders first, the main one at their head.
            d = os.path.normpath(line.strip())
            if "/c++/" in d:
                dirs.append(d)
    return dirs


def preprocess_command(entry):
    """The entry's compile command, turned into a preprocessing run that lists its headers."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out, skip = [], False
    target = None
    for i, a in enumerate(args):
        if skip:
            skip = False
            continue
        if a in ("-o", "-MT", "-MF", "-MQ"):
            if a == "-o" and i + 1 < len(args):
                m = re.search(r"CMakeFiles/([^/]+)\.dir/", args[i + 1])
                target = m.group(1) if m else None
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD") or a.startswith("-o"):
            continue
        out.append(a)
    return out + ["-E", "-H", "-o", os.devnull], target


def headers_read(entry):
    """[(depth, path)] in the order the compiler opened them, or an error text."""
    command, _ = preprocess_command(entry)
    run = subprocess.run(command, cwd=entry["directory"], capture_output=True, text=True)
    if run.returncode != 0:
        return None, run.stderr.strip()
    opened = []
    for line in run.stderr.splitlines():
        m = re.match(r"^(\.+) (.+)$", line)
        if m:
            path = m.group(2)
            if not os.path.isabs(path):
                path = os.path.join(entry["directory"], path)
            opened.append((len(m.group(1)), os.path.realpath(path)))
    return opened, None


def check_source(tree, role, entry):
    """Lines describing each header the source may not read, with the chain that led to it."""
    opened, error = headers_read(entry)
    src = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if error is not None:
        return ["%s: the preprocessor failed:\n%s" % (rel(tree, src), error)]
    problems = []
    # stack[d] is (path, state) of the file open at depth d; the source is depth 0.
    stack = [(src, "own")]
    for depth, path in opened:
        del stack[depth:]
        parent_path, parent_state = stack[-1]
        if parent_state == "bad":
            state = "bad"  # reported at the top of its chain already
        else:
            kind, layer = tree.classify(path)
            state = verdict(role, kind, layer, parent_state) or "bad"
            if state == "bad":
                chain = " <- ".join(rel(tree, p) for p, _ in reversed(stack))
                problems.append("%s reads %s (%s), included from %s" % (
                    rel(tree, src), rel(tree, path), describe(kind, layer), chain))
        stack.append((path, state))
    return problems


def describe(kind, layer):
    return {
        "system": "the system's own code",
        "settings": "the system's generated settings",
        "public": "layer %s's public headers" % layer,
        "internal": "layer %s's internal glue" % layer,
        "private": "layer %s's private sources" % layer,
        "project": "a project folder outside the system and the layers",
        "build": "a generated file of the build",
        "std-internal": "the standard library's internals",
        "outside": "an operating-system or library header",
    }.get(kind, kind)


def rel(tree, path):
    if inside(path, tree.build):
        return "<build>/" + os.path.relpath(path, tree.build)
    if inside(path, tree.source):
        return os.path.relpath(path, tree.source)
    return path


def main(argv):
    if len(argv) != 3:
        print(__doc__.split("\n\n")[0], file=sys.stderr)
        return 2
    source, build = argv[1], argv[2]
    database = os.path.join(build, "compile_commands.json")
    try:
        with open(database) as f:
            entries = json.load(f)
    except (OSError, ValueError) as e:
        print("layering: cannot read %s (%s); configure the build first" % (database, e))
        return 2
    if not entries:
        print("layering: %s lists no sources" % database)
        return 2
    first = entries[0]
    compiler = (first["arguments"] if "arguments" in first else shlex.split(first["command"]))[0]
    tree = Tree(source, build, cxx_include_dirs(compiler))
    if not tree.cxx_dirs:
        print("layering: %s names no C++ standard library folder" % compiler)
        return 2

    # A generated source (resources, say) takes the role of its target's other sources.
    target_roles = {}
    for e in entries:
        path = os.path.realpath(os.path.join(e["directory"], e["file"]))
        role = role_of_source(tree, path)
        _, target = preprocess_command(e)
        if role and target:
            target_roles.setdefault(target, role)
    jobs = []
    for e in entries:
        path = os.path.realpath(os.path.join(e["directory"], e["file"]))
        role = role_of_source(tree, path)
        if role is None and inside(path, tree.build):
            role = target_roles.get(preprocess_command(e)[1])
        if role:
            jobs.append((role, e))
    roles = {r.split(":")[0] for r, _ in jobs}
    if "system" not in roles or "layer" not in roles:
        print("layering: %s holds no %s sources: is it this project's build?" % (
            database, "system" if "system" not in roles else "layer"))
        return 2

    workers = int(os.environ.get("ZQGAME_CHECK_JOBS", "6"))
    problems = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        for found in pool.map(lambda job: check_source(tree, job[0], job[1]), jobs):
            problems.extend(found)
    if problems:
        print("layering: %d header(s) read across the layers:" % len(problems))
        for p in sorted(problems):
            print("  " + p)
        return 1
    print("layering: ok (%d sources)" % len(jobs))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
