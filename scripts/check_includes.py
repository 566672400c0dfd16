#!/usr/bin/env python3
"""Fails when a file includes a folder its library may not use.

Engine folders declare what they use in their CMakeLists.txt
(cantelo_add_engine_library(NAME folder USES ...)), and so do the app's
(cantelo_add_app_library(NAME folder USES ... [ENGINE] [TESTS_USE ...])); a folder
may include its own headers and those of every folder it uses, directly or through
another. Its tests, benchmarks and fuzz targets follow the same rule, with the
folders named after TESTS_USE besides. An app folder
marked ENGINE, or above one, reaches the engine through its facade (engine/api)
only; the other layers through the folders named in OUTSIDE_ENGINE.

Prints each offending include as path:line and exits 1 when there is one.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# The engine folders that code outside the engine and the app may include.
OUTSIDE_ENGINE = {
    "synthesisdata": {"api", "core", "text"},
    "HostApp": {"api"},
    "SingerApp": {"api"},
    "platform": set(),
}
ENGINE_FACADE = "api"
PROGRAMS = {"HostApp", "SingerApp"}

LIBRARY = re.compile(r"cantelo_add_engine_library\s*\(\s*NAME\s+(\w+)(?:\s+USES((?:\s+\w+)*))?\s*\)")
APP_LIBRARY = re.compile(r"cantelo_add_app_library\s*\(\s*NAME\s+(\w+)(?:\s+USES((?:\s+(?!TESTS_USE\b)\w+)*?))?(\s+ENGINE)?"
                         r"(?:\s+TESTS_USE((?:\s+\w+)*))?\s*\)")
COMPANIONS = {"tests", "bench", "fuzz"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"(engine|app)/(\w+)/')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".mm"}


def read_declarations(top, pattern, tests_uses=None):
    uses, engine_users = {}, set()
    for cmake in sorted(top.glob("*/CMakeLists.txt")):
        match = pattern.search(cmake.read_text())
        if match:
            uses[match.group(1)] = set((match.group(2) or "").split())
            if match.lastindex and match.lastindex >= 3 and match.group(3):
                engine_users.add(match.group(1))
            if tests_uses is not None and match.lastindex and match.lastindex >= 4:
                tests_uses[match.group(1)] = set((match.group(4) or "").split())
    return uses, engine_users


def reachable(uses, folder, seen=None):
    seen = set() if seen is None else seen
    for used in uses.get(folder, ()):
        if used not in seen:
            seen.add(used)
            reachable(uses, used, seen)
    return seen


def find_cycle(uses):
    for folder in uses:
        if folder in reachable(uses, folder):
            return folder
    return None


def check_tree(top, uses, allowed_of, problems):
    base = ROOT / top
    if not base.is_dir():
        return
    for path in sorted(base.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        relative = path.relative_to(ROOT)
        folder = relative.parts[1] if uses is not None and len(relative.parts) > 2 else None
        if uses is not None and folder not in uses:
            problems.append(f"{relative}: {top}/{folder} declares no library")
            continue
        companion = uses is not None and len(relative.parts) > 3 and relative.parts[2] in COMPANIONS
        allowed = allowed_of(folder, companion)
        who = f"{top}/{folder}" if folder else top
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if match and (match.group(1), match.group(2)) not in allowed:
                problems.append(f"{relative}:{number}: {who} may not include {match.group(1)}/{match.group(2)}")


def check_declarations(top, uses, problems, tests_uses=None):
    for folder, used in uses.items():
        for name in (used | (tests_uses or {}).get(folder, set())) - set(uses):
            problems.append(f"{top}/{folder}/CMakeLists.txt: uses unknown folder '{name}'")
    cycle = find_cycle(uses)
    if cycle:
        problems.append(f"{top}/{cycle}/CMakeLists.txt: its uses lead back to itself")


def main():
    engine_uses, _ = read_declarations(ROOT / "engine", LIBRARY)
    app_tests_uses = {}
    app_uses, app_engine_users = read_declarations(ROOT / "app", APP_LIBRARY, app_tests_uses)
    problems = []
    check_declarations("engine", engine_uses, problems)
    check_declarations("app", app_uses, problems, app_tests_uses)
    facade = {("engine", ENGINE_FACADE)}

    def engine_allowed(folder, _companion=False):
        return {("engine", f) for f in {folder} | reachable(engine_uses, folder)}

    def app_allowed(folder, companion=False):
        folders = {folder} | reachable(app_uses, folder)
        if companion:
            for used in app_tests_uses.get(folder, ()):
                folders |= {used} | reachable(app_uses, used)
        allowed = {("app", f) for f in folders}
        if folders & app_engine_users:
            allowed |= facade
        return allowed

    check_tree("engine", engine_uses, engine_allowed, problems)
    check_tree("app", app_uses, app_allowed, problems)
    # The programs are thin layers over the whole app.
    whole_app = {("app", f) for f in app_uses}
    for top, folders in OUTSIDE_ENGINE.items():
        programs_app = whole_app if top in PROGRAMS else set()
        check_tree(top, None,
                   lambda _, __, folders=folders, extra=programs_app: {("engine", f) for f in folders} | extra,
                   problems)

    for problem in problems:
        print(problem)
    if problems:
        print(f"check_includes: {len(problems)} include(s) break the layering", file=sys.stderr)
        return 1
    print("check_includes: every include respects the layering")
    return 0


if __name__ == "__main__":
    sys.exit(main())
