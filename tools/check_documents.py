#!/usr/bin/python3
"""Checks JSON documents against the schemas under docs/schema/.

  /usr/bin/python3 tools/check_documents.py
      every bundled sample under examples/ against its command's schema
  /usr/bin/python3 tools/check_documents.py --accepted DIR
      the same, and every document under DIR/<kind>/ (kind: report,
      equipment, vorn, network), as the tests leave them there when
      HVAC_ACCEPTED_DOCUMENTS=DIR is set during the test run
  /usr/bin/python3 tools/check_documents.py KIND FILE...
      the given documents against one schema

Also checks that every member a schema lists carries a description.
Exits 1 when anything fails, 77 when python3-jsonschema is missing.
"""

import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCHEMAS = os.path.join(ROOT, "docs", "schema")
KINDS = ("report", "equipment", "vorn", "network")
# The sample folders under examples/ and the kind of every document in them.
SAMPLE_FOLDERS = {"demo": "report", "equipment": "equipment", "vorn": "vorn", "network": "network"}

try:
    import jsonschema
except ImportError:
    print("check_documents: python3-jsonschema is not installed", file=sys.stderr)
    sys.exit(77)


def load_schema(kind):
    with open(os.path.join(SCHEMAS, kind + ".schema.json"), encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    return schema


def undescribed(node, where="#"):
    """Places in a schema where a listed member has no description."""
    out = []
    if isinstance(node, dict):
        for name, member in (node.get("properties") or {}).items():
            if isinstance(member, dict) and "description" not in member:
                out.append(f"{where}/properties/{name}")
        for key, value in node.items():
            # Conditions name members without declaring them.
            if key not in ("if", "then", "else"):
                out.extend(undescribed(value, f"{where}/{key}"))
    elif isinstance(node, list):
        for i, value in enumerate(node):
            out.extend(undescribed(value, f"{where}/{i}"))
    return out


def json_path(error):
    path = "$"
    for part in error.absolute_path:
        path += f"[{part}]" if isinstance(part, int) else f".{part}"
    return path


def check_file(validator, path):
    try:
        with open(path, encoding="utf-8") as f:
            document = json.load(f)
    except (OSError, ValueError) as e:
        return [f"{path}: cannot read: {e}"]
    return [f"{path}: {json_path(e)}: {e.message}"
            for e in sorted(validator.iter_errors(document), key=lambda e: list(e.absolute_path))]


def sample_documents():
    """(kind, path) of every .json file under examples/."""
    examples = os.path.join(ROOT, "examples")
    found = []
    for dirpath, _, names in os.walk(examples):
        for name in sorted(names):
            if not name.endswith(".json"):
                continue
            rel = os.path.relpath(os.path.join(dirpath, name), examples)
            kind = SAMPLE_FOLDERS.get(rel.split(os.sep)[0])
            found.append((kind, os.path.join(dirpath, name)))
    return sorted(found, key=lambda item: item[1])


def accepted_documents(folder):
    found = []
    for kind in os.listdir(folder):
        sub = os.path.join(folder, kind)
        if not os.path.isdir(sub):
            continue
        for name in sorted(os.listdir(sub)):
            if name.endswith(".json"):
                found.append((kind if kind in KINDS else None, os.path.join(sub, name)))
    return found


def main(argv):
    args = argv[1:]
    if args and args[0] in ("-h", "--help"):
        print(__doc__)
        return 0
    problems = []
    validators = {}
    for kind in KINDS:
        schema = load_schema(kind)
        problems += [f"docs/schema/{kind}.schema.json: {p}: no description"
                     for p in undescribed(schema)]
        validators[kind] = jsonschema.Draft202012Validator(schema)

    if args and args[0] in KINDS:
        documents = [(args[0], path) for path in args[1:]]
    elif not args or (args[0] == "--accepted" and len(args) == 2):
        documents = sample_documents()
        if args:
            documents += accepted_documents(args[1])
    else:
        print(__doc__, file=sys.stderr)
        return 2

    for kind, path in documents:
        if kind is None:
            problems.append(f"{path}: no schema is known for this folder")
            continue
        problems += check_file(validators[kind], path)
    for p in problems:
        print("check_documents: " + p, file=sys.stderr)
    print(f"check_documents: {len(documents)} documents checked, "
          f"{'all valid' if not problems else str(len(problems)) + ' problems'}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
