#!/usr/bin/env python3
"""Fails when a folder's declared uses differ from what its files include.

Engine folders declare what they use in their CMakeLists.txt
(cantelo_add_engine_library(NAME folder USES ...)), and so do the app's
(cantelo_add_app_library(NAME folder USES ... [ENGINE] [TESTS_USE ...])). The
declaration is exact: a folder's own files may include its own headers and those
of the folders it names, and each folder it names (and the engine's facade, for an
app folder marked ENGINE) is included by one of its files. Its tests, benchmarks
and fuzz targets may include every folder their folder reaches, directly or through
another, and the folders named after TESTS_USE with what those reach; each folder
named after TESTS_USE is one they include that their folder does not reach. An app
folder reaches the engine through its facade (engine/api) only, and only when it or
a folder it reaches is marked ENGINE; the other layers through the folders named
in OUTSIDE_ENGINE.

Prints each offending include or declaration as path[:line] and exits 1 when there
is one. Checks the checkout it lies in, or the tree given as its argument.
"""
import pathlib
import re
import sys

# The engine folders that code outside the engine and the app may include.
OUTSIDE_ENGINE = {
    "synthesisdata": {"api", "core", "text"},
    "HostApp": {"api"},
    "SingerApp": {"api"},
    "platform": set(),
}
ENGINE_FACADE = ("engine", "api")
PROGRAMS = {"HostApp", "SingerApp"}

LIBRARY = re.compile(r"cantelo_add_engine_library\s*\(\s*NAME\s+(\w+)(?:\s+USES((?:\s+\w+)*))?\s*\)")
APP_LIBRARY = re.compile(r"cantelo_add_app_library\s*\(\s*NAME\s+(\w+)(?:\s+USES((?:\s+(?!TESTS_USE\b)\w+)*?))?(\s+ENGINE)?"
                         r"(?:\s+TESTS_USE((?:\s+\w+)*))?\s*\)")
COMPANIONS = {"tests", "bench", "fuzz"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"(engine|app)/(\w+)/')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".mm"}


class Layer:
    """The library folders of engine/ or app/ and what each declares."""

    def __init__(self, top, pattern):
        self.top = top
        self.uses, self.tests_uses, self.engine_users = {}, {}, set()
        for cmake in sorted(top.glob("*/CMakeLists.txt")):
            match = pattern.search(cmake.read_text())
            if not match:
                continue
            folder = match.group(1)
            self.uses[folder] = set((match.group(2) or "").split())
            if match.re.groups >= 4:
                if match.group(3):
                    self.engine_users.add(folder)
                self.tests_uses[folder] = set((match.group(4) or "").split())

    def reachable(self, folder, seen=None):
        seen = set() if seen is None else seen
        for used in self.uses.get(folder, ()):
            if used not in seen:
                seen.add(used)
                self.reachable(used, seen)
        return seen


def source_files(base):
    if not base.is_dir():
        return
    for path in sorted(base.rglob("*")):
        if path.suffix in SOURCE_SUFFIXES and path.is_file():
            yield path


def includes_of(path):
    lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
    for number, line in enumerate(lines, 1):
        match = INCLUDE.match(line)
        if match:
            yield number, (match.group(1), match.group(2))


def check_declarations(root, layer, problems):
    name = layer.top.name
    for folder, used in layer.uses.items():
        for unknown in sorted((used | layer.tests_uses.get(folder, set())) - set(layer.uses)):
            problems.append(f"{name}/{folder}/CMakeLists.txt: uses unknown folder '{unknown}'")
    for folder in layer.uses:
        if folder in layer.reachable(folder):
            problems.append(f"{name}/{folder}/CMakeLists.txt: its uses lead back to itself")
            break


def check_layer(root, layer, problems):
    """Each file's includes against its folder's declaration, then each declared
    entry against what the folder's files include."""
    name = layer.top.name
    own_includes = {folder: set() for folder in layer.uses}
    companion_includes = {folder: set() for folder in layer.uses}
    for path in source_files(layer.top):
        relative = path.relative_to(root)
        if len(relative.parts) < 3:
            continue
        folder = relative.parts[1]
        if folder not in layer.uses:
            problems.append(f"{relative}: {name}/{folder} declares no library")
            continue
        companion = len(relative.parts) > 3 and relative.parts[2] in COMPANIONS
        allowed = companion_allowed(layer, folder) if companion else own_allowed(layer, folder)
        found = companion_includes if companion else own_includes
        for number, included in includes_of(path):
            if included not in allowed:
                problems.append(f"{relative}:{number}: {name}/{folder} may not include {included[0]}/{included[1]}")
            found[folder].add(included)

    for folder, used in sorted(layer.uses.items()):
        cmake = f"{name}/{folder}/CMakeLists.txt"
        for entry in sorted(used):
            if (name, entry) not in own_includes[folder]:
                problems.append(f"{cmake}: uses '{entry}', which none of its files includes")
        if folder in layer.engine_users and ENGINE_FACADE not in own_includes[folder]:
            problems.append(f"{cmake}: is marked ENGINE, but none of its files includes the engine's facade")
        reached = {folder} | layer.reachable(folder)
        for entry in sorted(layer.tests_uses.get(folder, ())):
            if entry in reached:
                problems.append(f"{cmake}: its tests use '{entry}', which the folder reaches already")
            elif not any(f == entry or f in layer.reachable(entry)
                         for top, f in companion_includes[folder] if top == name):
                problems.append(f"{cmake}: its tests use '{entry}', which none of their files includes")


def own_allowed(layer, folder):
    top = layer.top.name
    allowed = {(top, f) for f in {folder} | layer.uses[folder]}
    if folder in layer.engine_users:
        allowed.add(ENGINE_FACADE)
    return allowed


def companion_allowed(layer, folder):
    top = layer.top.name
    folders = {folder} | layer.reachable(folder)
    for used in layer.tests_uses.get(folder, ()):
        folders |= {used} | layer.reachable(used)
    allowed = {(top, f) for f in folders}
    if folders & layer.engine_users:
        allowed.add(ENGINE_FACADE)
    return allowed


def check_outside(root, top, allowed, problems):
    for path in source_files(root / top):
        relative = path.relative_to(root)
        for number, included in includes_of(path):
            if included not in allowed:
                problems.append(f"{relative}:{number}: {top} may not include {included[0]}/{included[1]}")


def check(root):
    engine = Layer(root / "engine", LIBRARY)
    app = Layer(root / "app", APP_LIBRARY)
    problems = []
    for layer in (engine, app):
        check_declarations(root, layer, problems)
        check_layer(root, layer, problems)
    # The programs are thin layers over the whole app.
    whole_app = {("app", f) for f in app.uses}
    for top, folders in OUTSIDE_ENGINE.items():
        allowed = {("engine", f) for f in folders} | (whole_app if top in PROGRAMS else set())
        check_outside(root, top, allowed, problems)
    return problems


def main(argv):
    root = pathlib.Path(argv[1]).resolve() if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"check_includes: {len(problems)} include(s) or declaration(s) break the layering", file=sys.stderr)
        return 1
    print("check_includes: every folder includes exactly what it declares")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
