#!/usr/bin/env python3
"""Which libraries the program should name first (cmake/StartupLinkOrder.cmake).

The dynamic linker binds each symbol reference by walking the global scope in load order
until a library defines the name; the walk's length is the start-up cost this estimates. The
answer orders the loaded libraries by how many references end in them, most first, and says
how long the walks are with the program's present order and with that one. It also names
the symbols that more than one library defines whose binding the new order would change:
keep such a pair in its present order.

    python3 tools/startup-link-order.py build/bin/ZQGame [how many, default 25]

Needs binutils (nm, readelf). Runs the program once with no display, so that it ends at once,
to read its scope from the dynamic linker.
"""
import collections
import os
import re
import subprocess
import sys


def scope_of(program):
    env = dict(os.environ, LD_DEBUG="scopes")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    run = subprocess.run([program], env=env, capture_output=True, text=True, timeout=60)
    for line in run.stderr.splitlines():
        match = re.search(r"scope 0: (.*)", line)
        if match:
            return match.group(1).split()
    sys.exit("no scope in the dynamic linker's output for " + program)


def defined_names(library):
    out = subprocess.run(["nm", "-D", "--defined-only", library], capture_output=True, text=True).stdout
    return {p[2].split("@")[0] for p in (line.split() for line in out.splitlines()) if len(p) >= 3}


def referenced_names(library):
    out = subprocess.run(["readelf", "-rW", library], capture_output=True, text=True).stdout
    names = []
    for fields in (line.split() for line in out.splitlines()):
        if len(fields) >= 5 and fields[2].startswith("R_X86_64_") and "RELATIVE" not in fields[2]:
            names.append(fields[4].split("@")[0])
    return names


def first_definer(order, defs):
    where = {}
    for library in order:
        for name in defs[library]:
            where.setdefault(name, library)
    return where


def walk_length(order, defs, refs):
    position = {library: i for i, library in enumerate(order)}
    where = first_definer(order, defs)
    steps, ends = 0, collections.Counter()
    for library in order:
        for name in refs[library]:
            definer = where.get(name)
            steps += (position[definer] if definer else len(order)) + 1
            if definer:
                ends[definer] += 1
    return steps, ends


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 25
    scope = scope_of(sys.argv[1])
    defs = {library: defined_names(library) for library in scope}
    refs = {library: referenced_names(library) for library in scope}
    steps, ends = walk_length(scope, defs, refs)
    first = [library for library in sorted(scope[1:], key=lambda lib: -ends[lib])][:count]
    proposed = [scope[0]] + first + [library for library in scope[1:] if library not in first]
    new_steps, _ = walk_length(proposed, defs, refs)
    print(f"{len(scope)} objects, {sum(len(r) for r in refs.values())} symbol references")
    print(f"scope steps: {steps} with the present order, {new_steps} with this one")
    before, after = first_definer(scope, defs), first_definer(proposed, defs)
    used = {name for names in refs.values() for name in names}
    for name in sorted(n for n in used if before.get(n) != after.get(n)):
        print(f"  binding changes: {name}: {os.path.basename(before[name])} -> {os.path.basename(after[name])}")
    for library in first:
        print(f"{ends[library]:8d}  {os.path.basename(library)}")


if __name__ == "__main__":
    main()
