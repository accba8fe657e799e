"""Building blocks of the template layout description.

A head block is a tree of column groups. A group is (text, width) for a cell
that runs down to the head's last row, or (text, width, [children]) for a cell
on one row with its children on the rows below. The leaves give the data row
spans unless a head names its own. Every cell of a head is a merged range.
"""

# Looks of head cells: alignment, shrink-to-fit, wrap and font height in
# twentieths of a point. The program picks its head style from these.
LOOKS = {
    "SL": {"align": 1, "shrink": True, "wrap": False, "font": 140},  # shrink, left
    "SC": {"align": 2, "shrink": True, "wrap": False, "font": 140},  # shrink, centred
    "SR": {"align": 3, "shrink": True, "wrap": False, "font": 120},  # shrink, right
    "W5": {"align": 1, "shrink": False, "wrap": True, "font": 100},
    "W6": {"align": 1, "shrink": False, "wrap": True, "font": 120},
    "W8": {"align": 2, "shrink": False, "wrap": True, "font": 160},
    "W7": {"align": 2, "shrink": False, "wrap": True, "font": 140},
}


def col_index(letters):
    n = 0
    for ch in letters:
        n = n * 26 + (ord(ch) - ord("A") + 1)
    return n - 1


def col_letters(index):
    s = ""
    index += 1
    while index:
        index, rem = divmod(index - 1, 26)
        s = chr(ord("A") + rem) + s
    return s


def parse_cell(a1):
    i = 0
    while a1[i].isalpha():
        i += 1
    return int(a1[i:]) - 1, col_index(a1[:i])


def parse_range(a1):
    """'C14:AM14' -> (first row, last row, first col, last col), zero-based, inclusive."""
    a, b = a1.split(":")
    r1, c1 = parse_cell(a)
    r2, c2 = parse_cell(b)
    return r1, r2, c1, c2


def a1_range(r1, r2, c1, c2):
    """Inclusive zero-based bounds -> A1 text."""
    return f"{col_letters(c1)}{r1 + 1}:{col_letters(c2)}{r2 + 1}"


def table(name, keys, texts=None):
    """A table using a head: its column keys and where a document gives its
    head texts (a list of sources, see Source)."""
    return {"name": name, "keys": list(keys), "texts": list(texts or [])}


def source(doc, path, take=None, extra=0):
    """Head texts taken from document `doc` (relative to the repository) at
    JSON path `path` ('/'-separated; numbers index lists). `take` keeps the
    first entries only; `extra` counts texts the program appends itself."""
    return {"doc": doc, "path": path, "take": take, "extra": extra}


def head(rng, groups, tables, look="SC", data=None, note=""):
    """A head block described by column groups (see module text).

    `look` is the default look; a group may carry a look as its last element
    (a key of LOOKS). `data` optionally gives the data row spans as widths."""
    r1, r2, c1, c2 = parse_range(rng)
    cells, leaves = [], []

    def place(group_list, row, col):
        for g in group_list:
            g = list(g)
            g_look = g.pop() if g and isinstance(g[-1], str) and g[-1] in LOOKS else look
            text, width = g[0], g[1]
            children = g[2] if len(g) > 2 else None
            if children:
                cells.append((row, row, col, col + width - 1, text, g_look))
                if sum(ch[1] for ch in children) != width:
                    raise ValueError(f"{rng}: children of '{text}' do not fill {width} columns")
                place(children, row + 1, col)
            else:
                cells.append((row, r2, col, col + width - 1, text, g_look))
                leaves.append(width)
            col += width
        return col

    end = place(groups, r1, c1)
    if end != c2 + 1:
        raise ValueError(f"{rng}: groups cover columns {c1}..{end - 1}, head ends at {c2}")
    spans = list(data) if data else leaves
    if sum(spans) != c2 - c1 + 1:
        raise ValueError(f"{rng}: data spans do not fill the head's columns")
    data_spans, col = [], c1
    for w in spans:
        data_spans.append((col, col + w - 1))
        col += w
    cells.sort(key=lambda c: (c[0], c[1] + 1, c[2], c[3] + 1))
    for t in tables:
        if len(t["keys"]) != len(data_spans):
            raise ValueError(f"{rng}: table {t['name']} has {len(t['keys'])} keys, "
                             f"the data row {len(data_spans)} spans")
    return {
        "range": rng,
        "note": note,
        "cells": [{"range": a1_range(a, b, c, d), "text": text, "look": lk}
                  for a, b, c, d, text, lk in cells],
        "data_row": r2 + 1,
        "data_spans": [a1_range(r2 + 1, r2 + 1, a, b) for a, b in data_spans],
        "tables": tables,
    }


def texts_of(h):
    """The default head texts of a head in the order a document gives them."""
    return [c["text"] for c in h["cells"]]
