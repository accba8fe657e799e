"""Layout of the report template workbook "ORVO_HVAC.xls": every sheet and
every head block the report reads from it."""

from templates import family_layout as families
from templates.heads import head, parse_range, source, table, texts_of

DEMO = "examples/demo/report.json"
COST_KEYS = ["ModelName", "Quantity", "UnitPrice", "TotalPrice"]
PIPE_COST_KEYS = ["Diameter", "Length", "UnitPrice", "TotalPrice"]
REF_COST_KEYS = ["RefType", "AdditionalRef", "UnitPrice", "TotalPrice"]
MM_SIZES = ["6.35", "9.52", "12.7", "15.88", "19.05", "22.2", "25.4", "28.58",
            "31.8", "34.9", "38.1", "41.3", "44.5", "50.8", "53.98"]


def _main():
    return [
        head("E152:AQ153", [
            ("Floor", 6, "W7"),
            ("Room Name", 11, "W7"),
            ("Cooling Load (W)", 15, [("Total", 8, "W7"), ("Sensible", 7, "W7")], "W7"),
            ("Heating Load (W)", 7, "W7"),
        ], [table("room loads", ["FloorName", "RoomName", "CoolTotalLoad", "CoolSensLoad",
                                 "HeatLoad"],
                  [source(DEMO, "Proposal/LoadSummary/Strings/CoolHeatLoad")])],
            note="Load summary: room load table"),
        head("E266:AF266", [("Abbreviations", 6, "W7"), ("Description", 22, "W7")],
             [table("abbreviations", ["Abbreviations", "Description"],
                    [source(DEMO, "Proposal/Abbreviations/Strings")])],
             note="List of abbreviations"),
    ]


def _cost():
    return [
        head("C9:AM9", [("Model Name", 13, "SL"), ("Q'ty", 8, "SC"),
                        ("Unit Price", 8, "SR"), ("Total Price", 8, "SR")],
             [table("equipment", COST_KEYS, [source(DEMO, "Common/CostString/Common")]),
              table("pipe", PIPE_COST_KEYS, [source(DEMO, "Common/CostString/PIPE")]),
              table("refrigerant", REF_COST_KEYS,
                    [source(DEMO, "Common/CostString/Refrigerant")])],
             note="Cost estimate tables"),
    ]


def _pipe_summary():
    sizes = [(s, 2, "SC") for s in MM_SIZES]
    keys = ["SystemName", "Type"] + MM_SIZES
    return [
        head("B8:AN9", [
            ("Unit : m", 9, [("System Name", 5, "SL"), ("Type", 4, "SC")], "SL"),
            ("Pipe Diameter (mm)", 30, sizes, "SC"),
        ], [table("refrigerant pipes", keys,
                  [source(DEMO, "PipeSummary/String", take=4, extra=15)]),
            table("water connections", ["SystemName", "Type", "DN20"] +
                  [f"{i}-" for i in range(1, 15)])],
            note="Pipe length per size, four rows per system"),
    ]


def sheets():
    """Sheet name -> list of heads, in workbook order."""
    out = {
        "TEMPLATE_MAIN": _main(),
        "TEMPLATE_VELTOZ": families.veltoz(),
        "TEMPLATE_MULTI": families.multi(),
        "TEMPLATE_SINGLE": families.single(),
        "TEMPLATE_ERV": families.erv(),
        "TEMPLATE_VELTOZ_TXV": families.txv(),
        "TEMPLATE_VELTOZ_DOAS": families.doas(),
        "TEMPLATE_ACS": families.acs(),
        "TEMPLATE_COST": _cost(),
        "TEMPLATE_PIPESUMMARY": _pipe_summary(),
    }
    for name, heads in out.items():
        _check_no_overlap(name, heads)
    _attach_sources(out["TEMPLATE_VELTOZ"], VELTOZ_SOURCES)
    _attach_sources(out["TEMPLATE_MULTI"], MULTI_SOURCES)
    _attach_sources(out["TEMPLATE_ACS"], ACS_SOURCES)
    _attach_sources(out["TEMPLATE_ERV"], ERV_SOURCES)
    _attach_sources(out["TEMPLATE_SINGLE"], SINGLE_SOURCES)
    _attach_sources(out["TEMPLATE_VELTOZ_TXV"], TXV_SOURCES)
    _attach_sources(out["TEMPLATE_VELTOZ_DOAS"], DOAS_SOURCES)
    _attach_sources(out["TEMPLATE_VELTOZ_DOAS"], SPLIT_DOAS_SOURCES)
    for name, rng in (("TEMPLATE_SINGLE", "C98:AM98"), ("TEMPLATE_ERV", "C186:AM186")):
        _attach_sources(out[name], {rng: [(0, "Common/CostString/Common")]})
    _attach_sources(out["TEMPLATE_SINGLE"], {"C98:AM98": [(1, "Common/CostString/Refrigerant")]})
    return out


def head_texts(sheet, rng):
    """The default texts of the head at `rng` of a template sheet, in the order
    a document gives them."""
    for h in sheets()[sheet]:
        if h["range"] == rng:
            return texts_of(h)
    raise KeyError(sheet + "!" + rng)


# Where the sample document gives the head texts of the Velto Z heads it uses:
# head range -> (index of the table using the head, path in the document).
_SYS = "VeltoZ/System/0/Strings/"
VELTOZ_SOURCES = {
    "C14:AM14": [(0, "VeltoZ/Summary/Strings/ODU")],
    "C31:AM31": [(0, "VeltoZ/Summary/Strings/IDU")],
    "C19:AM19": [(0, "VeltoZ/Summary/Strings/YBR")],
    "C23:AM23": [(0, "VeltoZ/Summary/Strings/PIPE")],
    "C27:AM27": [(0, "VeltoZ/Summary/Strings/ACC")],
    "C906:AM906": [(0, "VeltoZ/Summary/Strings/REF")],
    "C45:AM46": [(0, _SYS + "DesignConditions")],
    "C882:AM884": [(0, _SYS + "ODU1")],
    "C871:AM871": [(0, _SYS + "ODU2")],
    "C56:AM57": [(0, _SYS + "ODU3"), (0, _SYS + "ODU3_GHP"), (1, _SYS + "ODU5")],
    "C862:AM863": [(0, _SYS + "ODU4")],
    "C61:T61": [(0, _SYS + "PIPE")],
    "X61:AM61": [(0, _SYS + "YBR")],
    "C69:AM69": [(0, _SYS + "WaterInfo")],
    "C81:AM81": [(0, _SYS + "ODUDetail/BranchBranch")],
    "C86:AM86": [(0, _SYS + "ODUDetail/OutdoorBranch")],
    "C93:AM93": [(0, _SYS + "ODUDetail/HeightDiff")],
    "B105:AN107": [(0, _SYS + "IDU1")],
    "B888:AN890": [(0, _SYS + "IDU2")],
    "B867:AN868": [(0, _SYS + "IDU3")],
    "B857:AN859": [(0, _SYS + "IDU4")],
    "C874:AM874": [(0, _SYS + "ValidProperty")],
    "C878:AM878": [(0, _SYS + "MiniRoomArea")],
    "C894:AM895": [(0, "VeltoZ/WaterSetting/Strings/Table")],
}


_MSYS = "Multi/SystemStrings/"
MULTI_SOURCES = {
    "C8:AM8": [(0, "Multi/Summary/Strings/ODU")],
    "C16:AM16": [(0, "Multi/Summary/Strings/IDU")],
    "C33:W33": [(0, "Multi/Summary/Strings/PIPE")],
    "Z33:AM33": [(0, "Multi/Summary/Strings/BDU")],
    "C40:AM40": [(0, "Multi/Summary/Strings/ACC")],
    "C207:AM207": [(0, "Multi/Summary/Strings/REF")],
    "C54:AM55": [(0, _MSYS + "Design_Conditions")],
    "C60:AM61": [(0, _MSYS + "ODU1")],
    "C64:AM65": [(0, _MSYS + "ODU2")],
    "C69:AM71": [(0, _MSYS + "IDU")],
    "C83:W83": [(0, _MSYS + "PIPE")],
    "Z83:AM83": [(0, _MSYS + "BDU")],
    "C195:AM195": [(0, _MSYS + "ValidProperty")],
    "C199:AM199": [(0, _MSYS + "MiniRoomAreaR410A")],
    "C203:AM203": [(0, _MSYS + "MiniRoomAreaR32")],
}


ACS_SOURCES = {
    "C8:AM8": [(0, "ACS/Summary/Strings/Controller")],
    "C53:AM53": [(0, "ACS/System/0/Strings/Controller")],
    "C71:AM72": [(0, "ACS/System/0/Strings/ControlAddress")],
    "C187:AM187": [(0, "Common/CostString/Common")],
    "C203:AM203": [(0, "Common/CostString/Common")],
}


_ESYS = "ERV/System/0/SystemSummary/Strings/"
ERV_SOURCES = {
    "C8:AM8": [(0, "ERV/Summary/Strings/Units")],
    "C36:AM36": [(0, "ERV/Summary/Strings/ACC")],
    "C54:AM55": [(0, _ESYS + "Design_Conditions1")],
    "C63:AM64": [(0, _ESYS + "ERV")],
    "C59:AM59": [(0, _ESYS + "ERV2")],
    "C68:AM68": [(0, _ESYS + "SimResults1")],
    "C73:AM73": [(0, _ESYS + "SimResults2")],
    "C80:AM80": [(0, _ESYS + "SimResults3")],
}


SINGLE_SOURCES = {
    "B8:AN10": [(0, "Single/Summary/Strings/Units")],
    "B24:AN24": [(0, "Single/Summary/Strings/ACC")],
    "B38:AN38": [(0, "Single/Summary/Strings/REF")],
    "C53:AL54": [(0, "Single/Strings/Design_Conditions")],
}
TXV_SOURCES = {
    "C10:AM11": [(0, "TXV/Strings/Design_Conditions")],
    "C98:AM100": [(0, "TXV/Strings/Design_Conditions_WaterType")],
    "C16:AM18": [(0, "TXV/Strings/ODU")],
    "C29:AM31": [(0, "TXV/Strings/PIPEACC")],
    "C53:AM53": [(0, "TXV/Strings/ValidProperty")],
}


DOAS_SOURCES = {
    "C9:AM11": [(0, "DOAS/Strings/Design_Conditions")],
    "C15:AM16": [(0, "DOAS/Strings/ODU1")],
    "C20:AM21": [(0, "DOAS/Strings/ODU2")],
    "C26:AM27": [(0, "DOAS/Strings/IDU")],
    "C34:T34": [(0, "DOAS/Strings/PIPE")],
    "W34:AM34": [(0, "DOAS/Strings/YBR")],
}


_SD = "SplitDOAS/System/0/Strings/"
SPLIT_DOAS_SOURCES = {
    "C98:AM98": [(0, "SplitDOAS/Summary/Strings/ODU")],
    "C103:AM103": [(0, "SplitDOAS/Summary/Strings/YBR"), (1, "SplitDOAS/Summary/Strings/PIPE")],
    "C246:AM246": [(0, "SplitDOAS/Summary/Strings/ACC")],
    "C292:AM292": [(0, "SplitDOAS/Summary/Strings/REF")],
    "C107:AM108": [(0, _SD + "DesignConditions")],
    "C240:AM242": [(0, _SD + "ODU1")],
    "C126:AM126": [(0, _SD + "ODU2")],
    "C118:AM119": [(0, _SD + "ODU3")],
    "C122:AM123": [(0, _SD + "ODU4")],
    "C130:T130": [(0, _SD + "PIPE")],
    "X130:AM130": [(0, _SD + "YBR")],
    "C268:AM268": [(0, _SD + "ODUDetail/BranchBranch")],
    "C273:AM273": [(0, _SD + "ODUDetail/OutdoorBranch")],
    "C280:AM280": [(0, _SD + "ODUDetail/HeightDiff")],
    "C142:AM142": [(0, _SD + "ValidProperty")],
    "C146:AM147": [(0, _SD + "DesignConditionDOAS")],
    "C151:AM152": [(0, _SD + "UnitSpec")],
    "C156:AM157": [(0, _SD + "Configuration")],
    "C161:AM162": [(0, _SD + "ASHRAE")],
    "C168:AM170": [(0, _SD + "EnergyRecovery")],
    "C287:AM288": [(0, _SD + "Specification")],
    "C216:AM217": [(0, _SD + "AirPerform")],
    "C196:AM197": [(0, _SD + "MotorSpec")],
    "C201:AM201": [(0, _SD + "ElecSpec")],
    "C206:AM207": [(0, _SD + "FanPerformChart")],
    "C236:AM237": [(0, _SD + "RecoveryPerformChart")],
}


def _attach_sources(heads, sources):
    for h in heads:
        for index, path in sources.get(h["range"], []):
            h["tables"][index]["texts"].append(source(DEMO, path))


def _check_no_overlap(sheet, heads):
    """Head blocks and data rows of one sheet must not share a cell, or a
    head would pick up another table's ranges."""
    owner = {}
    for h in heads:
        ranges = [c["range"] for c in h["cells"]] + h["data_spans"]
        for rng in ranges:
            r1, r2, c1, c2 = parse_range(rng)
            for r in range(r1, r2 + 1):
                for c in range(c1, c2 + 1):
                    if (r, c) in owner:
                        raise ValueError(f"{sheet}: {rng} of {h['range']} overlaps "
                                         f"{owner[(r, c)]}")
                    owner[(r, c)] = h["range"]
