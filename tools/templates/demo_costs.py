"""What the sample project's summaries and cost estimates are made from: the
systems' own lists. Summaries and estimates are derived here, so that every
estimate prices what the summaries list and every system's pipes add up to
what the pipe summary shows."""

from templates import prices

# Buyer's model names the design tool sends with outdoor and indoor units.
BUYER = {
    "VZ-H120DX": "VZ120-HP", "VZ-H080DX": "VZ080-HP", "VZ-G160WX": "VZ160-GW",
    "VZ-W080WX": "VZ080-WW", "VZ-W080DX": "VZ080-WD", "VZ-D036CS": "VZ036-CS",
    "VZ-D028CS": "VZ028-CS", "VZ-D022WM": "VZ022-WM", "VZ-D056DT": "VZ056-DT",
    "VZ-AHK280": "VZ280-AK", "VZ-A100AH": "VZ100-AH", "VZ-A080AH": "VZ080-AH",
    "MX-H050T": "MX050-T", "MX-W025S": "MX025-S", "MX-W035S": "MX035-S",
}


def tally(items):
    """[(model, quantity)] with equal models added up, in the order first met."""
    out = {}
    for model, quantity in items:
        out[model] = out.get(model, 0) + quantity
    return list(out.items())


def _size(piece):
    try:
        float(piece)
        return True
    except ValueError:
        return False


def pipe_sizes(pipes):
    """[(size, length)] of refrigerant pipes [(diameter "a:b[:c]", length)]: each
    size of a run takes its length; water connections (DN20, G3/4) are not
    refrigerant pipes and are left out."""
    out = {}
    for diameter, length in pipes:
        for piece in diameter.replace(" / ", ":").split(":"):
            piece = piece.strip()
            if _size(piece):
                out[piece] = round(out.get(piece, 0) + length, 2)
    return list(out.items())


def rows(items, buyer=False):
    """Cost rows of [(model, quantity)]."""
    out = []
    for model, quantity in items:
        row = {"ModelName": model}
        if buyer and model in BUYER:
            row["BuyerModelName"] = BUYER[model]
        row["Quantity"] = quantity
        out.append(row)
    return out


def cost(odu=(), idu=(), ybr=(), acc=(), pipes=(), ref=()):
    """A Cost object: equipment [(model, quantity)], pipes [(diameter, length)],
    refrigerant [(type, kg)]; empty lists are left out."""
    out = {}
    if odu:
        out["ODU"] = rows(tally(odu), buyer=True)
    if idu:
        out["IDU"] = rows(tally(idu), buyer=True)
    if ybr:
        out["YBR"] = rows(tally(ybr))
    if pipes:
        out["PIPE"] = [{"Diameter": d, "Length": length} for d, length in pipe_sizes(pipes)]
    if acc:
        out["ACC"] = rows(tally(acc))
    if ref:
        out["REF"] = [{"RefType": t, "AdditionalRef": round(kg, 2)} for t, kg in tally(ref)]
    return out


def check_priced(cost_objects):
    """Every model, pipe size and refrigerant a sample estimate prices is in the
    sample price workbook (a model under its own name or its buyer's)."""
    priced = prices.priced_models()
    sizes = {prices.pipe_key(size) for size, _, _, _ in prices.PIPES}
    refrigerants = {name for name, _, _ in prices.REFRIGERANTS}
    missing = []
    for c in cost_objects:
        for key in ("ODU", "IDU", "YBR", "ACC", "BDU", "Units", "Controller"):
            for row in c.get(key) or []:
                names = {row.get("ModelName"), row.get("BuyerModelName")}
                if not names & priced:
                    missing.append(row.get("ModelName"))
        missing += [r["Diameter"] for r in c.get("PIPE") or [] if r["Diameter"] not in sizes]
        missing += [r["RefType"] for r in c.get("REF") or [] if r["RefType"] not in refrigerants]
    if missing:
        raise ValueError(f"sample estimates price what the price workbook lacks: {missing}")
