#!/usr/bin/python3
"""Compares .xlsx packages part for part: the same part names, and each part's
content the same once the times of writing are set aside (the document
properties' created and modified times, and the time in the VORN stamp).

usage: tools/compare_packages.py FOLDER_A FOLDER_B FILE...
       (each FILE, a path relative to both folders, is compared)
Exits 0 when every pair is equal; otherwise names each difference and exits 1.
"""
import re
import sys
import zipfile

# Times that differ between two runs of the same document.
TIMES = [
    (re.compile(rb"(<dcterms:(?:created|modified)[^>]*>)[^<]*(</dcterms:)"), rb"\1TIME\2"),
    (re.compile(rb"HVAC-\d{14}-"), b"HVAC-TIME-"),
]


def parts(path):
    with zipfile.ZipFile(path) as package:
        out = {}
        for name in package.namelist():
            content = package.read(name)
            for pattern, replacement in TIMES:
                content = pattern.sub(replacement, content)
            out[name] = content
        return out


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def compare(a_path, b_path):
    problems = []
    a, b = parts(a_path), parts(b_path)
    for name in sorted(set(a) ^ set(b)):
        problems.append("part %s only in %s" % (name, a_path if name in a else b_path))
    for name in sorted(set(a) & set(b)):
        if a[name] != b[name]:
            at = first_difference(a[name], b[name])
            problems.append("part %s differs at byte %d: %r / %r" % (
                name, at, a[name][max(0, at - 40):at + 40], b[name][max(0, at - 40):at + 40]))
    return problems


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    folder_a, folder_b, files = argv[1], argv[2], argv[3:]
    failed = False
    for f in files:
        try:
            problems = compare("%s/%s" % (folder_a, f), "%s/%s" % (folder_b, f))
        except (OSError, zipfile.BadZipFile) as e:
            problems = [str(e)]
        for p in problems:
            print("%s: %s" % (f, p))
        failed = failed or bool(problems)
        if not problems:
            print("%s: the same part for part" % f)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
