#!/usr/bin/python3
"""Regenerates every committed fixture: the template workbooks, sample projects
and test data. Each module in tools/fixtures/ offers generate(repo_root).

  /usr/bin/python3 tools/make_fixtures.py          write the fixtures
  /usr/bin/python3 tools/make_fixtures.py --check  regenerate into a scratch
      copy of the tree and fail when any file differs from the committed one
"""

import hashlib
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = os.path.join(ROOT, "tools", "fixtures")


def fixture_modules():
    mods = []
    for name in sorted(os.listdir(FIXTURES)):
        if not name.endswith(".py") or name.startswith("_"):
            continue
        module_spec = importlib.util.spec_from_file_location("fixtures_" + name[:-3],
                                                      os.path.join(FIXTURES, name))
        mod = importlib.util.module_from_spec(module_spec)
        module_spec.loader.exec_module(mod)
        if hasattr(mod, "generate"):
            mods.append((name, mod))
    return mods


def generate(root):
    for name, mod in fixture_modules():
        mod.generate(root)


def tree_files(root):
    """Files of the work tree that git would see (tracked or not ignored)."""
    out = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard", "-z"],
                         cwd=root, check=True, capture_output=True).stdout
    return [p for p in out.decode("utf-8").split("\0") if p and os.path.isfile(os.path.join(root, p))]


def _digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def check():
    """Regenerates into a scratch copy of the work tree; a file the generators
    change or add there is out of date in the tree."""
    files = tree_files(ROOT)
    with tempfile.TemporaryDirectory(prefix="hvac-fixtures-") as tmp:
        before = {}
        for rel in files:
            dst = os.path.join(tmp, rel)
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            shutil.copyfile(os.path.join(ROOT, rel), dst)
            before[rel] = _digest(dst)
        generate(tmp)
        problems = []
        for dirpath, _, names in os.walk(tmp):
            for n in names:
                path = os.path.join(dirpath, n)
                rel = os.path.relpath(path, tmp)
                if "__pycache__" in rel.split(os.sep) or rel.endswith(".pyc"):
                    continue
                if rel not in before:
                    problems.append(f"new file not in the tree: {rel}")
                elif _digest(path) != before[rel]:
                    problems.append(f"differs from the regenerated file: {rel}")
    if problems:
        print("make_fixtures --check: committed fixtures are out of date "
              "(run /usr/bin/python3 tools/make_fixtures.py):", file=sys.stderr)
        for p in sorted(problems):
            print("  " + p, file=sys.stderr)
        return 1
    print("make_fixtures --check: all fixtures up to date")
    return 0


def main(argv):
    if argv[1:] == ["--check"]:
        return check()
    if argv[1:]:
        print(__doc__, file=sys.stderr)
        return 2
    generate(ROOT)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
