#!/usr/bin/env python3
"""The include check on small trees of its own: it passes on a tree whose folders
declare exactly what they include, and fails on each kind of mismatch."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parent.parent / "check_includes.py"

# engine/core <- engine/api <- app/common (ENGINE) <- app/look <- app/widgets,
# each folder including exactly what it names; widgets' tests reach common
# through look and use app/extras besides.
GOOD_TREE = {
    "engine/core/CMakeLists.txt": "cantelo_add_engine_library(NAME core)\n",
    "engine/core/Core.h": "#pragma once\n",
    "engine/api/CMakeLists.txt": "cantelo_add_engine_library(NAME api USES core)\n",
    "engine/api/Api.h": '#include "engine/core/Core.h"\n',
    "engine/api/tests/ApiTest.cpp": '#include "engine/api/Api.h"\n#include "engine/core/Core.h"\n',
    "app/common/CMakeLists.txt": "cantelo_add_app_library(NAME common ENGINE)\n",
    "app/common/Common.h": '#include "engine/api/Api.h"\n',
    "app/look/CMakeLists.txt": "cantelo_add_app_library(NAME look USES common)\n",
    "app/look/Look.h": '#include "app/common/Common.h"\n',
    "app/extras/CMakeLists.txt": "cantelo_add_app_library(NAME extras)\n",
    "app/extras/Extras.h": "#pragma once\n",
    "app/widgets/CMakeLists.txt": "cantelo_add_app_library(NAME widgets USES look TESTS_USE extras)\n",
    "app/widgets/Widget.cpp": '#include "app/widgets/Widget.h"\n#include "app/look/Look.h"\n',
    "app/widgets/Widget.h": "#pragma once\n",
    "app/widgets/tests/WidgetTest.cpp": ('#include "app/common/Common.h"\n#include "app/extras/Extras.h"\n'
                                         '#include "engine/api/Api.h"\n'),
    "HostApp/Main.cpp": '#include "app/widgets/Widget.h"\n#include "engine/api/Api.h"\n',
}


def run_check(changes):
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for path, text in {**GOOD_TREE, **changes}.items():
            if text is None:
                continue
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            (root / path).write_text(text)
        result = subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)
        return result.returncode, result.stdout


class IncludeCheck(unittest.TestCase):
    def test_a_tree_that_declares_exactly_what_it_includes_passes(self):
        code, output = run_check({})
        self.assertEqual(code, 0, output)

    def test_each_mismatch_fails_and_names_where_it_is(self):
        cases = [
            ("an include of a folder only reached through another",
             {"app/widgets/Widget.h": '#include "app/common/Common.h"\n'},
             "app/widgets/Widget.h:1: app/widgets may not include app/common"),
            ("an include of a folder not declared at all",
             {"app/look/Look.h": '#include "app/common/Common.h"\n#include "app/extras/Extras.h"\n'},
             "app/look/Look.h:2: app/look may not include app/extras"),
            ("a used folder that no file includes",
             {"app/widgets/CMakeLists.txt": "cantelo_add_app_library(NAME widgets USES look extras TESTS_USE extras)\n"},
             "app/widgets/CMakeLists.txt: uses 'extras', which none of its files includes"),
            ("ENGINE on a folder whose files never include the facade",
             {"app/look/CMakeLists.txt": "cantelo_add_app_library(NAME look USES common ENGINE)\n"},
             "app/look/CMakeLists.txt: is marked ENGINE, but none of its files includes the engine's facade"),
            ("the facade included by a folder not marked ENGINE",
             {"app/look/Look.h": '#include "app/common/Common.h"\n#include "engine/api/Api.h"\n'},
             "app/look/Look.h:2: app/look may not include engine/api"),
            ("a folder only its tests use that they never include",
             {"app/widgets/tests/WidgetTest.cpp": '#include "app/common/Common.h"\n'},
             "app/widgets/CMakeLists.txt: its tests use 'extras', which none of their files includes"),
            ("a folder its tests use that the folder reaches already",
             {"app/widgets/CMakeLists.txt": "cantelo_add_app_library(NAME widgets USES look TESTS_USE extras common)\n"},
             "app/widgets/CMakeLists.txt: its tests use 'common', which the folder reaches already"),
            ("an engine folder's unused entry",
             {"engine/api/CMakeLists.txt": "cantelo_add_engine_library(NAME api USES core)\n",
              "engine/api/Api.h": "#pragma once\n"},
             "engine/api/CMakeLists.txt: uses 'core', which none of its files includes"),
            ("an upward include in the engine",
             {"engine/core/Core.h": '#include "engine/api/Api.h"\n'},
             "engine/core/Core.h:1: engine/core may not include engine/api"),
            ("uses that lead back to the folder",
             {"app/common/CMakeLists.txt": "cantelo_add_app_library(NAME common USES look ENGINE)\n",
              "app/common/Common.h": '#include "engine/api/Api.h"\n#include "app/look/Look.h"\n'},
             "its uses lead back to itself"),
            ("a folder without a declaration",
             {"app/stray/Stray.h": "#pragma once\n"},
             "app/stray/Stray.h: app/stray declares no library"),
            ("a program including the engine beyond its facade",
             {"HostApp/Main.cpp": '#include "engine/core/Core.h"\n'},
             "HostApp/Main.cpp:1: HostApp may not include engine/core"),
        ]
        for name, changes, expected in cases:
            with self.subTest(name):
                code, output = run_check(changes)
                self.assertEqual(code, 1, output)
                self.assertIn(expected, output)


if __name__ == "__main__":
    unittest.main()
