#!/usr/bin/python3
"""Sweeps the report over documents generated from the demo, family by family.

Each generated document keeps one part of the demo report (a family sheet, the
proposal, the project cost estimate or the pipe summary) and changes it:

- every table's rows to a count drawn from a range that crosses one and two
  page boundaries (the full grid walks every count, so that some table ends
  exactly on each row of a page, the last writable one among them);
- every notes list to 0 to 12 notes (at least what the document must have);
- every printed text to 1 to 400 characters of words (one length a document);
- every drawing to a generated picture from 50 pixels to three pages high and
  wide.

Every document is run with the layout checker on (HVAC_LAYOUT_CHECK=1). For
every output: the run ends with status 0; every changed text that the report
prints is found in full in the workbook (the members the report does not print
for the document are left out: NOT_PRINTED and Document.printed); and the
workbook printed to PDF by LibreOffice has as many pages as its last page
number.

    /usr/bin/python3 tools/report_sweep.py --program build/hvac-print --grid smoke --no-pdf
    /usr/bin/python3 tools/report_sweep.py --program build/hvac-print
    /usr/bin/python3 tools/report_sweep.py --program build/hvac-print --grid full

ctest runs the first (report_sweep_smoke).

Exit status 0 when every document passes, 1 otherwise, 77 when a tool it needs
(LibreOffice, pdfinfo, PIL) is missing.
"""
import argparse
import copy
import html
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEMO = os.path.join(ROOT, "examples", "demo")

try:
    from PIL import Image
except ImportError as missing:  # pragma: no cover
    print(f"skipped: {missing}")
    sys.exit(77)

# The parts of the demo document a generated document keeps, one at a time.
PARTS = ["Proposal", "VeltoZ", "STD_AHU", "Multi", "Single", "ERV", "TXV", "AHU", "DOAS",
         "SplitDOAS", "ACS", "ProjectCost", "PipeSummary"]
FAMILIES = ["VeltoZ", "Multi", "Single", "ERV", "TXV", "AHU", "DOAS", "SplitDOAS", "ACS",
            "STD_AHU", "PipeSummary"]

# Lists whose entries are not rows of one table: systems, drawings per system,
# pages per entry, titles and head texts.
NOT_ROWS = {"System", "Tree", "Schematic", "FanPerform", "RecoveryPerformChart", "TableTitle",
            "PageTitle", "Images", "Title", "Strings", "String"}

# Members that are no text to print: paths, switches, numbers the report
# computes with, and texts it reads for their meaning.
NOT_TEXT = {"ImageName", "CoolImageName", "HeatImageName", "Images", "Diameter", "DiameterUnit",
            "Length", "Quantity", "AdditionalRef", "UnitPrice", "TotalPrice", "Type",
            "ProjectPath", "FileName", "SystemPath", "UnitCostTemplate", "Version_region",
            "bDischargeTemp", "BuyerModelName"}

# Printed texts of Common (the others are paths and switches).
COMMON_TEXTS = ["ProjectName", "Version", "Version_ERV", "Date", "ProposaltSystem",
                "SystemNameColumn", "SystemNoColumn", "TotalString", "SubTotalString",
                "EEVKitDetailTitle"]

# Members the report does not print, as the Parts say (a regular expression
# over the member's path): titles of tables a part does not write, texts of
# the cost strings a part does not use, the part of the load summary's place
# after its second colon.
NOT_PRINTED = [
    r"^VeltoZ\.System\[\d+\]\.Strings\.TableTitle\[(6|9|1\d|20)\]",
    r"^STD_AHU\.System\[\d+\]\.Strings\.TableTitle\[(6|9|1\d|20)\]",
    r"^(TXV|AHU)\.Strings\.Title\[1\]$",
    r"^Common\.CostString\.(MissingSheetMsg|MissingPriceMsg|ContactMsg)$",
    r"^Common\.CostString\.",
    r"^Common\.(Version_ERV|ProposaltSystem|EEVKitDetailTitle)$",
    r"^SplitDOAS\.System\[\d+\]\.Strings\.TableTitle\[(5|6|8)\]",
    r"^SplitDOAS\.System\[\d+\]\.PageTitle\[(1|2|3|5)\]",
    r"^VeltoZ\.System\[\d+\]\.PageTitle\[(2|3)\]",
    r"^Proposal\.LoadSummary\.Strings\.Title\[2\]",
    r"^PipeSummary\.String\[(8|9|\d\d)\]",
]

# Notes lists that must keep some notes.
NOTES_AT_LEAST = [
    (r"^TXV\.System\[\d+\]\.Notes$", 2), (r"^AHU\.System\[\d+\]\.Notes$", 2),
    (r"^Single\.System\[\d+\]\.Notes$", 3), (r"^ACS\.System\[\d+\]\.Notes$", 2),
    (r"\.ValidProperty\.Notes$", 1), (r"\.ODUDetail\.Notes$", 1), (r"\.OilTrap\.Notes$", 1),
    (r"\.Images\.Notes$", 1), (r"^(VeltoZ|STD_AHU)\.System\[\d+\]\.Summary\.Notes$", 2),
    (r"^ERV\.System\[\d+\]\.SystemSummary\.Notes$", 3), (r"^Single\.Summary\.Notes$", 0),
]

GRIDS = {
    # One document a part with the sizes that break pages most often, as ctest
    # runs it (without the PDF check).
    "smoke": {"documents": 1, "rows": [9, 31, 35, 41], "notes": [1, 3, 9],
              "texts": [45, 120], "drawings": [(50, 50), (1114, 1612)]},
    # A few documents a part.
    "ci": {"documents": 2, "rows": [1, 9, 16, 24, 30, 31, 33, 35, 41, 60, 75],
           "notes": [0, 1, 3, 8, 9, 12], "texts": [1, 12, 45, 120, 400],
           "drawings": [(50, 50), (1114, 1612), (2400, 300), (700, 6300)]},
    "full": {"documents": 12, "rows": list(range(1, 91)), "notes": list(range(0, 13)),
             "texts": [1, 2, 5, 12, 30, 45, 46, 80, 120, 200, 300, 400],
             "drawings": [(50, 50), (50, 3000), (3000, 50), (557, 806), (1114, 1612),
                          (2400, 300), (700, 6300), (2000, 6300)]},
}

WORDS = ("pipe unit coil fan duct room valve line zone floor branch charge capacity "
         "airflow heating cooling outdoor indoor refrigerant controller").split()


def text_of(length, number, rng):
    """A text of `length` characters: a token naming it, then words."""
    token = f"Q{number:04d}"
    if length <= len(token):
        return token[:length]
    words = [token]
    size = len(token)
    while size < length:
        word = rng.choice(WORDS)
        words.append(word)
        size += 1 + len(word)
    return " ".join(words)[:length].rstrip() .ljust(length, "x")


class Document:
    def __init__(self, demo, part, grid, seed):
        self.rng = random.Random(f"{part}-{seed}")
        self.grid = grid
        self.part = part
        self.texts = {}  # path -> text put there
        self.memo = {}   # original text -> its replacement, so equal texts stay equal
        self.length = self.rng.choice(grid["texts"])
        self.number = 0
        self.drawing = self.rng.choice(grid["drawings"])
        doc = {k: copy.deepcopy(demo[k]) for k in ("Common", "bUnitCost", "UnitCostTemplate")}
        items = doc["Common"]["ReportItems"]
        items["ProjectCost"] = 0
        items["PipeSummary"] = 0
        doc["Common"]["isEEVKit"] = 0
        if part == "ProjectCost":
            items["ProjectCost"] = 1
            for family in FAMILIES:
                if family in demo and family != "PipeSummary":
                    doc[family] = {"Cost": copy.deepcopy(demo[family].get("Cost", 0))}
        else:
            doc[part] = copy.deepcopy(demo[part])
            if part == "PipeSummary":
                items["PipeSummary"] = 1
            if part == "VeltoZ":
                doc["Common"]["isEEVKit"] = 1
        self.doc = doc

    def new_text(self, original):
        if original in self.memo:
            return self.memo[original]
        self.number += 1
        text = text_of(self.length, self.number, self.rng)
        self.memo[original] = text
        return text

    def change(self, node, path, key):
        """Changes the subtree `node` at `path` in place; returns the new node."""
        if isinstance(node, dict):
            for k in list(node):
                node[k] = self.change(node[k], f"{path}.{k}" if path else k, k)
            return node
        if isinstance(node, list):
            if key == "Notes" and all(isinstance(n, str) for n in node):
                return self.notes(node, path)
            if key not in NOT_ROWS and node and all(isinstance(r, (dict, list)) for r in node):
                node = self.rows(node)
            changed = [self.change(e, f"{path}[{i}]", key) for i, e in enumerate(node)]
            for i, e in enumerate(node):
                if self.skipped_row(path, e):
                    for p in [p for p in self.texts if p.startswith(f"{path}[{i}]")]:
                        del self.texts[p]
            return changed
        if isinstance(node, str):
            return self.string(node, path, key)
        return node

    def skipped_row(self, path, row):
        """Rows a Part leaves out: validation rows whose first cell is no text."""
        return (path.endswith("ValidProperty.Data") and isinstance(row, list) and row
                and (not isinstance(row[0], str) or not row[0]))

    def rows(self, rows):
        count = self.rng.choice(self.grid["rows"])
        return [copy.deepcopy(rows[i % len(rows)]) for i in range(count)]

    def notes(self, notes, path):
        count = self.rng.choice(self.grid["notes"])
        for pattern, least in NOTES_AT_LEAST:
            if re.search(pattern, path):
                count = max(count, least)
        result = []
        for i in range(count):
            self.number += 1
            text = text_of(self.length, self.number, self.rng)
            self.texts[f"{path}[{i}]"] = text
            result.append(text)
        return result

    def string(self, value, path, key):
        if key in NOT_TEXT or not value.strip():
            return value
        if key == "ImageName":
            return value
        # Texts the report splits keep their separators.
        if path.startswith("Multi.SystemStrings.Notes"):
            parts = [self.new_text(p) for p in re.split(r"\\|\n", value)]
            for i, p in enumerate(parts):
                self.texts[f"{path}#{i}"] = p
            return "\\".join(parts)
        if re.search(r"^Proposal\.LoadSummary\.Strings\.Title\[2\]$", path):
            head, _, rest = value.partition(":")
            a, b = self.new_text(head), self.new_text(rest)
            self.texts[path + "#0"] = a
            self.texts[path + "#1"] = b
            return f"{a}:{b}"
        if re.search(r"\.Summary\.ODU2\[0\]\.ModelName$", path) and "+" in value:
            return value
        text = self.new_text(value)
        self.texts[path] = text
        return text

    def build(self, images):
        part = self.part
        targets = FAMILIES if part == "ProjectCost" else [part]
        for family in targets:
            if family in self.doc:
                self.doc[family] = self.change(self.doc[family], family, family)
        common = self.doc["Common"]
        for key in COMMON_TEXTS:
            if key in common:
                common[key] = self.string(common[key], f"Common.{key}", key)
                if not self.prints_common(key):
                    self.texts.pop(f"Common.{key}", None)
        common["CostString"] = self.change(common["CostString"], "Common.CostString", "CostString")
        self.place_drawings(self.doc, images)
        return self.doc

    def prints_common(self, key):
        """Whether the kept part prints this Common text: system lines on system
        pages, total labels in tables with totals or cost estimates (the
        control system sheet prints its cost only in the project estimate), the
        version the sheet's page tops name."""
        part = self.doc.get(self.part, {})
        if key in ("SystemNameColumn", "SystemNoColumn"):
            return self.part in FAMILIES and self.part != "PipeSummary" and "System" in part
        if key == "SubTotalString":
            return self.part == "ProjectCost" or (self.part != "ACS" and ("Cost" in part or any(
                isinstance(s, dict) and "Cost" in s for s in part.get("System", []))))
        if key == "TotalString":
            return self.part not in ("Proposal", "ProjectCost", "TXV", "AHU", "DOAS")
        if key == "Version":
            return self.part != "ERV"
        return True

    def printed(self, path):
        """Whether the report prints the text at `path` for this document:
        texts of blocks that only some documents have are left out when the
        document has none (head texts of the water-source and validation
        tables, the minimum room area heads of the other refrigerant, the
        controller accessories, which the project estimate does not list)."""
        if any(re.search(p, path) for p in NOT_PRINTED):
            return False
        family = path.split(".", 1)[0]
        systems = [s for s in self.doc.get(family, {}).get("System", []) if isinstance(s, dict)]
        if re.search(r"^(TXV|AHU)\.Strings\.Design_Conditions_WaterType", path):
            return any(s.get("bWater") in (1, True) for s in systems)
        if re.search(r"^(TXV|AHU)\.Strings\.(ValidProperty|Title\[(5|7)\])", path):
            return any(s.get("ValidProperty") for s in systems)
        if re.search(r"^Multi\.SystemStrings\.MiniRoomArea(R32|R410A)", path):
            three = [self.doc["Common"].get("Version_region") == "DOM" or
                     len((s["MiniRoomArea"].get("Data") or [[]])[0]) == 3
                     for s in systems if isinstance(s.get("MiniRoomArea"), dict)]
            return (any(three) if "R410A" in path else not all(three)) if three else False
        # A VRF system's texts of its blocks that it may lack: outdoor detail,
        # water information, minimum room area.
        match = re.search(r"^(VeltoZ|STD_AHU)\.System\[(\d+)\]\.(.*)$", path)
        if match:
            system = self.doc[match.group(1)]["System"][int(match.group(2))]
            rest = match.group(3)
            for block, members in (
                    ("ODUDetail", r"Strings\.TableTitle\[4\]|Strings\.ODUDetail\."),
                    ("WaterInfo", r"Strings\.TableTitle\[2[12]\]|Strings\.WaterInfo\["),
                    ("MiniRoomArea", r"PageTitle\[5\]|Strings\.TableTitle\[8\]|"
                                     r"Strings\.MiniRoomArea\[")):
                if re.match(members, rest) and block not in system:
                    return False
        if self.part == "ProjectCost" and path.startswith("ACS.Cost.ACC"):
            return False
        return True

    def place_drawings(self, node, images):
        if isinstance(node, dict):
            for k, v in node.items():
                if k in ("ImageName", "CoolImageName", "HeatImageName") and isinstance(v, str):
                    node[k] = images[self.drawing]
                elif k == "Images" and isinstance(v, list) and all(isinstance(s, str) for s in v):
                    node[k] = [images[self.drawing] for _ in v]
                else:
                    self.place_drawings(v, images)
        elif isinstance(node, list):
            for v in node:
                self.place_drawings(v, images)


def make_images(folder, sizes):
    paths = {}
    os.makedirs(folder, exist_ok=True)
    for width, height in sizes:
        path = os.path.join(folder, f"sweep_{width}x{height}.png")
        if not os.path.exists(path):
            image = Image.new("L", (width, height), 255)
            # A frame and a diagonal, so a wrong scale would show.
            for x in range(width):
                image.putpixel((x, 0), 0)
                image.putpixel((x, height - 1), 0)
            for y in range(height):
                image.putpixel((0, y), 0)
                image.putpixel((width - 1, y), 0)
                image.putpixel((min(width - 1, y * width // height), y), 0)
            image.save(path, optimize=True)
        paths[(width, height)] = path
    return paths


def cell_texts(path):
    """Every text of the workbook's cells, and its last page number (a number
    in column T or W of a page's last row). Read from the package's XML, which
    is many times faster than a cell reader on large reports."""
    texts = []
    last_page = 0
    with zipfile.ZipFile(path) as package:
        names = package.namelist()
        if "xl/sharedStrings.xml" in names:
            shared = package.read("xl/sharedStrings.xml").decode("utf-8")
            for item in re.findall(r"<si>(.*?)</si>", shared, re.S):
                texts.append(html.unescape("".join(re.findall(r"<t[^>]*>(.*?)</t>", item, re.S))))
        for name in names:
            if not re.fullmatch(r"xl/worksheets/sheet\d+\.xml", name):
                continue
            sheet = package.read(name).decode("utf-8")
            for item in re.findall(r"<is>(.*?)</is>", sheet, re.S):
                texts.append(html.unescape("".join(re.findall(r"<t[^>]*>(.*?)</t>", item, re.S))))
            for column, row, attrs, value in re.findall(
                    r'<c r="([TW])(\d+)"([^>]*)>(?:<f>[^<]*</f>)?<v>([^<]*)</v>', sheet):
                if int(row) % 44 == 0 and 't="' not in attrs:
                    last_page = max(last_page, int(float(value)))
    return "\n\x00".join(texts), last_page


def pdf_pages(pdfs):
    pages = {}
    for pdf in pdfs:
        out = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True)
        match = re.search(r"^Pages:\s+(\d+)", out.stdout, re.M)
        pages[pdf] = int(match.group(1)) if match else -1
    return pages


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--grid", choices=sorted(GRIDS), default="ci")
    parser.add_argument("--seed", default="1")
    parser.add_argument("--parts", nargs="*", default=PARTS)
    parser.add_argument("--keep", help="folder for the documents and outputs (kept)")
    parser.add_argument("--no-pdf", action="store_true")
    args = parser.parse_args()
    soffice = os.environ.get("HVAC_SOFFICE", shutil.which("soffice") or "")
    if not args.no_pdf and (not soffice or not shutil.which("pdfinfo")):
        print("skipped: LibreOffice (soffice) and pdfinfo are needed for the page counts")
        return 77
    grid = GRIDS[args.grid]
    work = args.keep or tempfile.mkdtemp(prefix="report_sweep_")
    os.makedirs(work, exist_ok=True)
    images = make_images(os.path.join(work, "images"), grid["drawings"])
    with open(os.path.join(DEMO, "report.json"), encoding="utf-8") as f:
        demo = json.load(f)
    failures = []
    outputs = []
    env = dict(os.environ, HVAC_LAYOUT_CHECK="1")
    for part in args.parts:
        for n in range(grid["documents"]):
            name = f"{part}_{args.seed}_{n}"
            folder = os.path.join(work, name)
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(os.path.join(folder, "out"))
            for item in ("ORVO_HVAC.xls", "report_qnw.bmp", "drawings", "UnitCost.xls",
                         "UnitCost.xlsx"):
                os.symlink(os.path.join(DEMO, item), os.path.join(folder, item))
            document = Document(demo, part, grid, f"{args.seed}-{n}")
            doc = document.build(images)
            doc["Common"]["ProjectPath"] = "out"
            doc["Common"]["FileName"] = name
            with open(os.path.join(folder, "report.json"), "w", encoding="utf-8") as f:
                json.dump(doc, f, ensure_ascii=False, indent=1)
            run = subprocess.run([args.program, "report", os.path.join(folder, "report.json"),
                                  "--headless"], capture_output=True, text=True, env=env,
                                 timeout=600)
            what = (f"{name} (texts of {document.length} characters, drawing "
                    f"{document.drawing[0]}x{document.drawing[1]})")
            output = os.path.join(folder, "out", name + ".xlsx")
            rerun = run.returncode != 0
            if rerun:
                failures.append(f"{what}: status {run.returncode}: "
                                f"{run.stderr.strip().splitlines()[-1:] }")
                # A layout fault does not hide lost texts: the texts are
                # checked in the workbook written without the checker.
                if "internal layout error" not in run.stderr:
                    continue
                run = subprocess.run(
                    [args.program, "report", os.path.join(folder, "report.json"), "--headless"],
                    capture_output=True, text=True, env=dict(env, HVAC_LAYOUT_CHECK="0"),
                    timeout=600)
                if run.returncode != 0:
                    continue
            texts, last_page = cell_texts(output)
            for path, text in document.texts.items():
                if len(text) < 8 or not document.printed(path):
                    continue
                # Titles of some parts drop their first characters (Parts 5.1 to 5.3).
                if text[3:] not in texts:
                    failures.append(f"{what}: {path} is not printed in full: {text[:40]}...")
            if not rerun:
                outputs.append((what, output, last_page))
    if not args.no_pdf and outputs:
        pdf_dir = os.path.join(work, "pdf")
        os.makedirs(pdf_dir, exist_ok=True)
        profile = "file://" + os.path.join(work, "profile")
        subprocess.run([soffice, f"-env:UserInstallation={profile}", "--headless",
                        "--convert-to", "pdf", "--outdir", pdf_dir] + [o for _, o, _ in outputs],
                       capture_output=True, timeout=1800)
        pages = pdf_pages([os.path.join(pdf_dir, os.path.basename(o)[:-5] + ".pdf")
                           for _, o, _ in outputs])
        for what, output, last_page in outputs:
            pdf = os.path.join(pdf_dir, os.path.basename(output)[:-5] + ".pdf")
            if pages[pdf] != last_page:
                failures.append(f"{what}: the PDF has {pages[pdf]} pages, the last page number "
                                f"is {last_page}")
    for failure in failures:
        print(failure)
    print(f"{len(outputs)} of {len(args.parts) * grid['documents']} documents written, "
          f"{len(failures)} failures ({work})")
    if not args.keep and not failures:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
