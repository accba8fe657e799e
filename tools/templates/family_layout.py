"""Head blocks of the family sheets of the report template. Widths count
template columns: C:AM is 37 columns, B:AN 39, C:T 18, X:AM 16, W:AM 17,
C:W 21, Z:AM 14, C:AL 36."""

from templates.heads import head, table

NQD = ["No", "ModelName", "Quantity", "Description"]
QD = ["ModelName", "Quantity", "Description"]
DC_KEYS = ["-", "CoolDB", "CoolWB", "CoolRH", "HeatDB", "HeatWB", "HeatRH"]
CAPA_KEYS = ["CoolCapa", "HeatCapa", "CoolPI", "HeatPI"]
ODU4_KEYS = ["CoolEffc", "HeatEffc", "Weight", "Dimension", "Volt", "Phase", "Hz", "MCA",
             "MFA/MOP"]
VALID_KEYS = ["Contents", "Limits", "Currents"]
COST_KEYS = ["ModelName", "Quantity", "UnitPrice", "TotalPrice"]


def _t(name, keys, strings):
    """A table with the name of the document list that gives its head texts."""
    t = table(name, keys)
    t["strings"] = strings
    return t


def design_conditions(rng, strings, width=37, look="W7"):
    first = width - 28
    return head(rng, [
        ("Condition", first),
        ("Cooling", 14, [("DB (°C)", 5), ("WB (°C)", 5), ("RH (%)", 4)]),
        ("Heating", 14, [("DB (°C)", 5), ("WB (°C)", 5), ("RH (%)", 4)]),
    ], [_t("design conditions", DC_KEYS, strings)], look=look)


def capacities(rng, tables, look="SC"):
    return head(rng, [
        ("Capacity (kW)", 18, [("Cooling", 9), ("Heating", 9)]),
        ("Power Input (kW)", 19, [("Cooling", 9), ("Heating", 10)]),
    ], tables, look=look)


def odu_data(rng, strings):
    return head(rng, [
        ("Efficiency", 8, [("EER", 4), ("COP", 4)]),
        ("Weight (kg)", 4),
        ("Dimension (mm)", 9),
        ("Power Supply", 9, [("V", 3), ("Ph", 3), ("Hz", 3)]),
        ("MCA (A)", 3),
        ("MFA/MOP (A)", 4),
    ], [_t("outdoor unit data", ODU4_KEYS, strings)], look="W6")


def odu_three_rows(rng, strings, water):
    keys = ["ModelName", "MaxNumIDU", "IORatio", "BlockLoad", "ProductCharge", "AddRef"]
    groups = [
        ("Model Name", 7 if water else 8),
        ("Connectable Indoor Units", 10, [("Max. No.", 5), ("I/O Ratio (%)", 5)]),
        ("Block Load (kW)", 5 if water else 6),
        ("Refrigerant (kg)", 10 if water else 13,
         [("Charge", 10 if water else 13,
           [("Product", 5 if water else 6), ("Additional", 5 if water else 7)])]),
    ]
    if water:
        groups.append(("Fluid Conc. (%)", 5))
        keys = keys + ["FluidConcentration"]
    return head(rng, groups, [_t("outdoor units", keys, strings)], look="W8")


def valid(rng, strings):
    return head(rng, [("Contents", 19, "SL"), ("Limits", 9), ("Current", 9)],
                [_t("validation", VALID_KEYS, strings)])


def simple(rng, cols, tables, look="SC"):
    return head(rng, cols, tables, look=look)


def cost(rng, refrigerant=False):
    tables = [_t("cost", COST_KEYS, "Common/CostString/Common")]
    if refrigerant:
        tables.append(_t("refrigerant cost", ["RefType", "AdditionalRef", "UnitPrice",
                                              "TotalPrice"], "Common/CostString/Refrigerant"))
    return head(rng, [("Model Name", 13, "SL"), ("Q'ty", 8), ("Unit Price", 8, "SR"),
                      ("Total Price", 8, "SR")], tables)


def pipes(rng, strings, key="Pipe"):
    return simple(rng, [("Pipe", 12), ("Diameter (mm)", 13), ("Length (m)", 12)],
                  [_t(strings, [key, "Diameter", "Length"], strings)])


def veltoz():
    return [
        simple("C14:AM14", [("No.", 3), ("Model Name", 12, "SL"), ("Q'ty", 4),
                            ("Description", 18, "SL")],
               [_t("outdoor units", NQD, "Summary/Strings/ODU")]),
        simple("C19:AM19", [("No.", 3), ("Model Name", 22), ("Q'ty", 12)],
               [_t("branches", ["No", "ModelName", "Quantity"], "Summary/Strings/YBR")]),
        simple("C23:AM23", [("No.", 3), ("Diameter (mm)", 22), ("Length (m)", 12)],
               [_t("pipes", ["No", "Diameter", "Length"], "Summary/Strings/PIPE")]),
        simple("C27:AM27", [("Model Name", 15, "SL"), ("Q'ty", 4), ("Description", 18, "SL")],
               [_t("accessories", QD, "Summary/Strings/ACC")]),
        simple("C31:AM31", [("No.", 3), ("Model Name", 12, "SL"), ("Q'ty", 4),
                            ("Description", 18, "SL")],
               [_t("indoor units", NQD, "Summary/Strings/IDU")]),
        design_conditions("C45:AM46", "System/Strings/DesignConditions"),
        odu_three_rows("C51:AM53", "System/Strings/ODU1", water=True),
        capacities("C56:AM57", [_t("capacities", CAPA_KEYS, "System/Strings/ODU3"),
                                _t("rated currents", ["CoolRatedCurrent", "HeatRatedCurrent",
                                                      "CoolCorCurrent", "HeatCorCurrent"],
                                   "System/Strings/ODU5")]),
        simple("C61:T61", [("Diameter (mm)", 11), ("Length (m)", 7)],
               [_t("pipes", ["Diameter", "Length"], "System/Strings/PIPE")]),
        simple("X61:AM61", [("Model Name", 11), ("Q'ty", 5)],
               [_t("branches", ["ModelName", "Quantity"], "System/Strings/YBR")]),
        simple("C69:AM69", [("Contents", 25, "SL"), ("Value", 12)],
               [_t("water information", ["Contents", "Value"], "System/Strings/WaterInfo")]),
        pipes("C81:AM81", "System/Strings/ODUDetail/BranchBranch"),
        pipes("C86:AM86", "System/Strings/ODUDetail/OutdoorBranch"),
        simple("C93:AM93", [("Pipe", 25), ("Length (m)", 12)],
               [_t("height differences", ["Pipe", "Length"], "System/Strings/ODUDetail/HeightDiff")]),
        head("B105:AN107", [
            ("Space Name", 4),
            ("Room Load (kW)", 6, [("Cooling", 4, [("Total", 2), ("Sens.", 2)]), ("Heating", 2)]),
            ("Indoor Temp. (°C)", 8, [("Cooling", 4, [("DB", 2), ("WB", 2)]),
                                      ("Heating", 4, [("DB", 2), ("WB", 2)])]),
            ("Model Name", 5),
            ("Capacity (kW)", 6, [("Cooling", 4, [("Total", 2), ("Sens.", 2)]), ("Heating", 2)]),
            ("Capacity / Room Load (%)", 10, [("Cooling", 6, [("Total", 3), ("Sens.", 3)]),
                                              ("Heating", 4)]),
        ], [_t("indoor units (1)", ["SpaceName", "TotalCoolLoad", "SensCoolLoad", "HeatLoad",
                                    "InCoolDBT", "InCoolWBT", "InHeatDBT", "InHeatWBT",
                                    "ModelName", "TotalCoolCapa", "SensCoolCapa", "HeatCapa",
                                    "TotalCoolCapaRoomLoad", "SensCoolCapaRoomLoad",
                                    "HeatCapaRoomLoad"], "System/Strings/IDU1")], look="W5"),
        head("B111:AN113", [
            ("Tag", 5), ("Model Name", 8), ("Model Type", 7),
            ("Discharge Air Temp. (°C)", 8, [("Cooling", 4), ("Heating", 4)]),
            ("Air Flow Rate", 5, [("(m³/min)", 5)]),
            ("Remark", 6, "SL"),
        ], [_t("indoor units (2), discharge temperatures",
               ["Tag", "ModelName", "ModelType", "CoolDisTemp", "HeatDisTemp", "AirFlowRate",
                "Remark"], "System/Strings/IDU2")], look="W6"),
        head("C837:AM838", [
                ("Cooling", 18, [("EWT (°C)", 9), ("Water Flow (LPM)", 9)]),
                ("Heating", 19, [("EWT (°C)", 9), ("Water Flow (LPM)", 10)]),
            ], [_t("design conditions, water source", ["CoolEWT", "CoolWFR", "HeatEWT",
                                                      "HeatWFR"],
                   "System/Strings/DesignConditions")], look="W7"),
        head("B857:AN859", [
            ("Tag", 5), ("Model Name", 8),
            ("Electrical", 12, [("Rated Run Current (A)", 6), ("Power Input (W)", 6)]),
            ("Sound (dB(A))", 14, [("Power", 7), ("Pressure", 7)]),
        ], [_t("indoor units (4)", ["Tag", "ModelName", "RatedRunCurrent", "PowerInput",
                                    "SoundPower", "SoundPressure"], "System/Strings/IDU4")],
            look="SC"),
        odu_data("C862:AM863", "System/Strings/ODU4"),
        head("B867:AN868", [
            ("Tag", 5), ("Model Name", 8), ("Weight (kg)", 4), ("Dimension (mm)", 8),
            ("Power Supply", 6, [("V", 2), ("Ph", 2), ("Hz", 2)]),
            ("MCA (A)", 4), ("FLA/RLA (A)", 4),
        ], [_t("indoor units (3)", ["Tag", "ModelName", "Weight", "Dimension", "Volt", "Phase",
                                    "Hz", "MCA", "FLA/RLA"], "System/Strings/IDU3")], look="SR"),
        simple("C871:AM871", [("Model Name", 15, "SL"), ("Combination", 22, "SL")],
               [_t("outdoor combination", ["ModelName", "Combination"], "System/Strings/ODU2")]),
        valid("C874:AM874", "System/Strings/ValidProperty"),
        simple("C878:AM878", [("Room Name", 15, "SL"), ("Room Volume (m³)", 11),
                              ("Indoor Unit", 11)],
               [_t("minimum room area", ["RoomName", "Volume", "IDUName"],
                   "System/Strings/MiniRoomArea")]),
        odu_three_rows("C882:AM884", "System/Strings/ODU1", water=False),
        head("B888:AN890", [
            ("Tag", 5), ("Model Name", 9), ("Model Type", 9),
            ("Air Flow Rate", 8, [("(m³/min)", 8)]),
            ("Remark", 8, "SL"),
        ], [_t("indoor units (2)", ["Tag", "ModelName", "ModelType", "AirFlowRate", "Remark"],
               "System/Strings/IDU2")], look="W8"),
        head("C894:AM895", [
            ("Antifreeze", 9),
            ("Concentration at outdoor temperature (°C)", 28,
             [("0", 5), ("-5", 5), ("-10", 5), ("-15", 5), ("-20", 4), ("-25", 4)]),
        ], [_t("antifreeze setting", ["AntiFreeze", "0", "-5", "-10", "-15", "-20", "-25"],
               "WaterSetting/Strings/Table")], look="W7"),
        # Neither three nor seven head texts: the four-column variant.
        head("C901:AM902", [
            ("Room Name", 11), ("Room", 14, [("Area (m²)", 7), ("Volume (m³)", 7)]),
            ("Indoor Unit", 12),
        ], [_t("minimum room area (R32)", ["RoomName", "Area", "Volume", "IDUName"],
               "System/Strings/MiniRoomArea")], look="W7"),
        simple("C906:AM906", [("Refrigerant", 15), ("Additional Charge (kg)", 22)],
               [_t("refrigerant", ["RefType", "AdditionalRef"], "Summary/Strings/REF")]),
        # Seven head texts select this variant, so seven cells, no groups.
        head("B923:AN924", [
            ("Room / Area", 7), ("Actual Room / Area", 7), ("Lowest Floor", 5),
            ("Equipment", 7), ("Tag", 5), ("Height (m)", 4), ("Result", 4),
        ], [_t("minimum room area (seven columns)",
               ["Room/Area", "ActualRoom/Area", "LowestFloor", "Equipment", "Tag", "Height",
                "Result"], "System/Strings/MiniRoomArea")], look="W7"),
    ]


def txv():
    return [
        design_conditions("C10:AM11", "Strings/Design_Conditions", look="W5"),
        head("C16:AM18", [
            ("Model Name", 7),
            ("Performance", 16, [("Capacity (kW)", 8, [("Cooling", 4), ("Heating", 4)]),
                                 ("Power Input (kW)", 8, [("Cooling", 4), ("Heating", 4)])]),
            ("Refrigerant (kg)", 8, [("Product", 4), ("Additional", 4)]),
            ("Remark", 6, "SL"),
        ], [_t("outdoor units", ["ModelName", "CoolCapa", "HeatCapa", "CoolPI", "HeatPI",
                                 "ProductCharge", "AddRef", "Remark"], "Strings/ODU")],
            look="W6"),
        # The control kit column must span columns 35 to 38.
        head("C29:AM31", [
            ("Indoor Model", 7),
            ("Piping", 13, [("Diameter (mm)", 7), ("Length (m)", 6)]),
            ("Branch Pipe", 5),
            ("Kits", 12, [("Expansion Kit", 4), ("Com. Kit", 4), ("Control Kit", 4)]),
        ], [_t("pipes and accessories", ["ModelName", "Diameter", "Length", "ConnBranchPipe",
                                         "ExpensionKit", "ComKit", "ControlKit"],
               "Strings/PIPEACC")], look="W8"),
        valid("C53:AM53", "Strings/ValidProperty"),
        head("C98:AM100", [
            ("Model Name", 7),
            ("Cooling", 12, [("Inlet", 8, [("Temp. (°C)", 4), ("Flow (LPM)", 4)]),
                             ("Outlet (°C)", 4)]),
            ("Heating", 12, [("Inlet", 8, [("Temp. (°C)", 4), ("Flow (LPM)", 4)]),
                             ("Outlet (°C)", 4)]),
            ("Fluid Conc. (%)", 6),
        ], [_t("design conditions, water source",
               ["ModelName", "InletCoolTemp", "InletCoolLPM", "OutletCoolTemp", "InletHeatTemp",
                "InletHeatLPM", "OutletHeatTemp", "FluidConcentration"],
               "Strings/Design_Conditions_WaterType")], look="W7"),
    ]


def _tag_first(rng, groups, keys, strings, look="SC"):
    """Tables whose Tag column is merged over runs of equal tags: the Tag
    span covers columns C to I."""
    return head(rng, [("Tag", 7)] + groups, [_t(strings, keys, strings)], look=look)


def doas():
    s = "System/Strings/"
    return [
        # DOAS sheet
        head("C9:AM11", [
            ("Cooling", 19, [("Indoor", 11, [("DB (°C)", 4), ("WB (°C)", 4), ("RH (%)", 3)]),
                             ("Outdoor", 8, [("DB (°C)", 4), ("WB (°C)", 4)])]),
            ("Heating", 18, [("Indoor", 10, [("DB (°C)", 4), ("WB (°C)", 3), ("RH (%)", 3)]),
                             ("Outdoor", 8, [("DB (°C)", 4), ("WB (°C)", 4)])]),
        ], [_t("design conditions", ["InCoolDB", "InCoolWB", "InCoolRH", "OutCoolDB",
                                     "OutCoolWB", "InHeatDB", "InHeatWB", "InHeatRH",
                                     "OutHeatDB", "OutHeatWB"], "Strings/Design_Conditions")],
            look="W7"),
        head("C15:AM16", [
            ("Model Name", 8),
            ("Indoor Units", 15, [("Max. No.", 5), ("Max. Overload (%)", 5),
                                  ("I/O Ratio (%)", 5)]),
            ("Refrigerant (kg)", 9, [("Product", 4), ("Additional", 5)]),
            ("Fluid Conc. (%)", 5),
        ], [_t("outdoor units", ["ModelName", "MaxNumIDU", "MaxOverLoad", "IORatio",
                                 "ProductCharge", "AddRef", "FluidConcentration"],
               "Strings/ODU1")], look="W6"),
        capacities("C20:AM21", [_t("outdoor capacities", CAPA_KEYS, "Strings/ODU2")]),
        head("C26:AM27", [
            ("Model Name", 8), ("Air Flow (m³/h)", 6), ("Height Diff. (m)", 5),
            ("Coil Capacity (kW)", 12, [("Main", 6), ("Reheat", 6)]),
            ("Remark", 6, "SL"),
        ], [_t("DOAS units", ["ModelName", "AirFlowRate", "HeightDiff", "MainCoilCapa",
                              "ReheatCoil", "Remark"], "Strings/IDU")], look="W7"),
        simple("C34:T34", [("No.", 3), ("Diameter (mm)", 9), ("Length (m)", 6)],
               [_t("pipes", ["Index", "Diameter", "Length"], "Strings/PIPE")]),
        simple("W34:AM34", [("Model Name", 12), ("Q'ty", 5)],
               [_t("branches", ["ModelName", "Quantity"], "Strings/YBR")]),
        # Split DOAS summary: one head serves outdoor and indoor units, one
        # serves branches and pipes.
        simple("C98:AM98", [("No.", 3), ("Model Name", 12, "SL"), ("Q'ty", 4),
                            ("Description", 18, "SL")],
               [_t("outdoor units", NQD, "Summary/Strings/ODU"),
                _t("indoor units", NQD, "Summary/Strings/ODU")]),
        simple("C103:AM103", [("No.", 3), ("Model Name / Diameter", 22), ("Q'ty / Length", 12)],
               [_t("branches", ["No", "ModelName", "Quantity"], "Summary/Strings/YBR"),
                _t("pipes", ["No", "Diameter", "Length"], "Summary/Strings/PIPE")]),
        design_conditions("C107:AM108", s + "DesignConditions"),
        capacities("C118:AM119", [_t("outdoor capacities", CAPA_KEYS, s + "ODU3")], look="W5"),
        odu_data("C122:AM123", s + "ODU4"),
        simple("C126:AM126", [("Model Name", 15, "SL"), ("Combination", 22, "SL")],
               [_t("outdoor combination", ["ModelName", "Combination"], s + "ODU2")]),
        simple("C130:T130", [("Diameter (mm)", 11), ("Length (m)", 7)],
               [_t("pipes", ["Diameter", "Length"], s + "PIPE")]),
        simple("X130:AM130", [("Model Name", 11), ("Q'ty", 5)],
               [_t("branches", ["ModelName", "Quantity"], s + "YBR")]),
        valid("C142:AM142", s + "ValidProperty"),
        _tag_first("C146:AM147", [
            ("Cooling (°F)", 10, [("DB", 5), ("WB", 5)]),
            ("Heating (°F)", 5, [("DB", 5)]),
            ("Air Flow (CFM)", 15, [("Supply", 8), ("Exhaust", 7)]),
        ], ["Tag", "CoolDB", "CoolWB", "HeatDB", "SA", "EA"], s + "DesignConditionDOAS", "W7"),
        _tag_first("C151:AM152", [("DOAS Type", 8), ("Weight (lbs)", 6), ("Installation", 8),
                                  ("Unit ETL", 8)],
                   ["Tag", "DOASType", "Weight", "Installation", "UnitETL"], s + "UnitSpec"),
        _tag_first("C156:AM157", [
            ("Outdoor Air", 15, [("Intake", 8), ("Discharge", 7)]),
            ("Exhaust Air", 15, [("Intake", 8), ("Discharge", 7)]),
        ], ["Tag", "OAIntake", "OADischarge", "EAIntake", "EADischarge"], s + "Configuration"),
        _tag_first("C161:AM162", [
            ("Item", 9), ("Efficiency", 14, [("Minimum", 7), ("Calculated", 7)]),
            ("Compliance", 7),
        ], ["Tag", "-", "MinEff", "CalcEff", "Compliance"], s + "ASHRAE", "W6"),
        _tag_first("C168:AM170", [
            ("Design Condition", 6),
            ("Air Temperature (°F)", 20, [
                ("Outdoor Air", 5, [("DB", 3), ("WB", 2)]),
                ("Supply Air", 5, [("DB", 3), ("WB", 2)]),
                ("Return Air", 5, [("DB", 3), ("WB", 2)]),
                ("Exhaust Air", 5, [("DB", 3), ("WB", 2)])]),
            ("Capacity (MBH)", 4),
        ], ["Tag", "DesignCondition", "OADB", "OAWB", "SADB", "SAWB", "RADB", "RAWB", "EADB",
            "EAWB", "Capacity"], s + "EnergyRecovery", "W5"),
        _tag_first("C196:AM197", [
            ("Motor", 6),
            ("Motor Data", 24, [("Q'ty", 4), ("Power (HP)", 5), ("Size", 5),
                                ("Efficiency (%)", 5), ("RPM", 5)]),
        ], ["Tag", "Motor", "Qty", "Power", "Size", "Efficiency", "RPM"], s + "MotorSpec"),
        _tag_first("C201:AM201", [("Phase", 5), ("Volt", 5), ("Hz", 5), ("MCA (A)", 5),
                                  ("MOP (A)", 5), ("Fan Power (kW)", 5)],
                   ["Tag", "Phase", "Volt", "Hz", "MCA", "MOP", "FanPower"], s + "ElecSpec"),
        head("C206:AM207", [
            ("Total Volume (CFM)", 4),
            ("Static Pressure (in.WG)", 8, [("ESP", 4), ("Total", 4)]),
            ("RPM", 3), ("Power (HP)", 4),
            ("Motor", 8, [("Q'ty", 4), ("Size", 4)]),
            ("Fan", 10, [("Q'ty", 3), ("Type", 3), ("Drive", 4)]),
        ], [_t("fan performance", ["TotalVolume", "ESP", "TotalSP", "RPM", "Power", "MotorQty",
                                   "MotorSize", "FanQty", "FanType", "FanDriveType"],
               s + "FanPerformChart")], look="W8"),
        _tag_first("C216:AM217", [
            ("Type", 4), ("Total Volume (CFM)", 4),
            ("Static Pressure (in.WG)", 8, [("ESP", 4), ("Total", 4)]),
            ("Fan RPM", 3),
            ("Fan", 11, [("Q'ty", 3), ("Type", 4), ("Drive", 4)]),
        ], ["Tag", "Type", "TotalVolume", "ESP", "TotalSP", "FRPM", "FanQty", "FanType",
            "FanDriveType"], s + "AirPerform", "W7"),
        head("C236:AM237", [
            ("No.", 3), ("Point", 10),
            ("Air Condition", 24, [("DB (°F)", 8), ("WB (°F)", 8), ("RH (%)", 8)]),
        ], [_t("recovery chart points", ["No", "Point", "DBT", "WBT", "RH"],
               s + "RecoveryPerformChart")]),
        odu_three_rows("C240:AM242", s + "ODU1", water=False),
        simple("C246:AM246", [("Model Name", 15, "SL"), ("Q'ty", 4), ("Description", 18, "SL")],
               [_t("accessories", QD, "Summary/Strings/ACC")]),
        pipes("C268:AM268", s + "ODUDetail/BranchBranch"),
        pipes("C273:AM273", s + "ODUDetail/OutdoorBranch"),
        simple("C280:AM280", [("Pipe", 25), ("Length (m)", 12)],
               [_t("height differences", ["Pipe", "Length"], s + "ODUDetail/HeightDiff")]),
        _tag_first("C287:AM288", [
            ("Cooling Capacity (MBH)", 18, [("Coil", 6), ("Wheel", 6), ("Sensible", 6)]),
            ("Reheat (MBH)", 6), ("Heating (MBH)", 6),
        ], ["Tag", "CoolCoilCapa", "CoolWheelCapa", "SensCoolCapa", "ReheatCapa", "HeatCapa"],
            s + "Specification", "W6"),
        simple("C292:AM292", [("Refrigerant", 15), ("Additional Charge (kg)", 22)],
               [_t("refrigerant", ["RefType", "AdditionalRef"], "Summary/Strings/REF")]),
    ]


def multi():
    s = "SystemStrings/"
    return [
        simple("C8:AM8", [("Model Name", 15, "SL"), ("Q'ty", 4), ("Description", 18, "SL")],
               [_t("outdoor units", QD, "Summary/Strings/ODU")]),
        simple("C16:AM16", [("Model Name", 15, "SL"), ("Q'ty", 4), ("Description", 18, "SL")],
               [_t("indoor units", QD, "Summary/Strings/IDU")]),
        simple("C33:W33", [("Code", 5), ("Tubing Size (mm)", 10), ("Q'ty", 6)],
               [_t("piping", ["Code", "TubingSize", "Quantity"], "Summary/Strings/PIPE")]),
        simple("Z33:AM33", [("Model No.", 9), ("Q'ty", 5)],
               [_t("branch units", ["ModelNo", "Quantity"], "Summary/Strings/BDU")]),
        simple("C40:AM40", [("Model Name", 15, "SL"), ("Q'ty", 4), ("Description", 18, "SL")],
               [_t("accessories", QD, "Summary/Strings/ACC")]),
        design_conditions("C54:AM55", s + "Design_Conditions", look="W6"),
        head("C60:AM61", [
            ("Model Name", 9),
            ("Indoor Units", 18, [("Max. No.", 6), ("Max. Overload (%)", 6),
                                  ("I/O Combination (%)", 6)]),
            ("Add. Refrigerant (kg)", 10),
        ], [_t("outdoor unit", ["ModelName", "MaxNumIDU", "MaxOverLoad", "IOCombi", "AddRef"],
               s + "ODU1")], look="W8"),
        capacities("C64:AM65", [_t("outdoor capacities", CAPA_KEYS, s + "ODU2")]),
        head("C69:AM71", [
            ("Space Name", 5),
            ("Space Load (kW)", 6, [("Cooling", 3), ("Heating", 3)]),
            ("Model Name", 5), ("Model Type", 4),
            ("Capacity", 17, [("Corrected (kW)", 6, [("Cooling", 3), ("Heating", 3)]),
                              ("Correction Factor", 4),
                              ("Capacity / Load (%)", 7, [("Cooling", 4), ("Heating", 3)])]),
        ], [_t("indoor units", ["SpaceName", "CoolSpaceLoad", "HeatSpaceLoad", "ModelName",
                                "ModelType", "CoolCapa", "HeatCapa", "CorrectionFactor",
                                "CoolCapaRatio", "HeatCapaRatio"], s + "IDU")], look="W5"),
        simple("C83:W83", [("Code", 5), ("Tubing Size (mm)", 10), ("Length (m)", 6)],
               [_t("piping", ["Code", "TubingSize", "Length"], s + "PIPE")]),
        simple("Z83:AM83", [("Model No.", 9), ("Q'ty", 5)],
               [_t("branch units", ["ModelNo", "Quantity"], s + "BDU")]),
        valid("C195:AM195", s + "ValidProperty"),
        simple("C199:AM199", [("Room Name", 15, "SL"), ("Room Volume (m³)", 11),
                              ("Indoor Unit", 11)],
               [_t("minimum room area", ["RoomName", "Volume", "IDUName"],
                   s + "MiniRoomAreaR410A")]),
        simple("C203:AM203", [("Room Name", 11, "SL"), ("Area (m²)", 8), ("Volume (m³)", 8),
                              ("Indoor Unit", 10)],
               [_t("minimum room area (R32)", ["RoomName", "Area", "Volume", "IDUName"],
                   s + "MiniRoomAreaR32")]),
        simple("C207:AM207", [("Refrigerant", 15), ("Additional Charge (kg)", 22)],
               [_t("refrigerant", ["RefType", "AdditionalRef"], "Summary/Strings/REF")]),
    ]


def single():
    return [
        head("B8:AN10", [
            ("System Name", 4),
            ("Room Load (kW)", 6, [("Cooling", 4, [("Total", 2), ("Sens.", 2)]), ("Heating", 2)]),
            ("Model Name", 5), ("Model Type", 4),
            ("Capacity (kW)", 6, [("Cooling", 4, [("Total", 2), ("Sens.", 2)]), ("Heating", 2)]),
            ("Capacity / Room Load (%)", 9, [("Cooling", 6, [("Total", 3), ("Sens.", 3)]),
                                             ("Heating", 3)]),
            ("Remark", 5, "SL"),
        ], [_t("units", ["SystemName", "TotalCoolRoomLoad", "SensCoolRoomLoad", "HeatRoomLoad",
                         "ModelName", "ModelType", "TotalCoolCapa", "SensCoolCapa", "HeatCapa",
                         "TotalCoolCapaRatio", "SensCoolCapaRatio", "HeatCapaRatio", "Remark"],
               "Summary/Strings/Units")], look="W6"),
        simple("B24:AN24", [("Model Name", 15, "SL"), ("Q'ty", 5), ("Description", 19, "SL")],
               [_t("accessories", QD, "Summary/Strings/ACC")]),
        simple("B38:AN38", [("Refrigerant", 16), ("Additional Charge (kg)", 23)],
               [_t("refrigerant", ["RefType", "AdditionalRef"], "Summary/Strings/REF")]),
        design_conditions("C53:AL54", "Strings/Design_Conditions", width=36, look="W8"),
        cost("C98:AM98", refrigerant=True),
        simple("C159:AM159", [(" ", 9), ("RA", 7), ("OA", 7), ("MA", 7), ("SA", 7)],
               [_t("psychrometric points", ["-", "RA", "OA", "MA", "SA"], "fixed")]),
    ]


def erv():
    s = "System/SystemSummary/Strings/"
    return [
        simple("C8:AM8", [("Model Name", 15, "SL"), ("Q'ty", 4), ("Description", 18, "SL")],
               [_t("units", QD, "Summary/Strings/Units")]),
        simple("C36:AM36", [("No.", 3), ("Model Name", 12, "SL"), ("Q'ty", 4),
                            ("Description", 18, "SL")],
               [_t("accessories", ["Index", "ModelName", "Quantity", "Description"],
                   "Summary/Strings/ACC")]),
        design_conditions("C54:AM55", s + "Design_Conditions1"),
        simple("C59:AM59", [("ESP (Pa)", 13), ("SA Volume (m³/h)", 12),
                            ("EA Volume (m³/h)", 12)],
               [_t("fan data", ["ESP", "SAVolume", "EAVolume"], s + "ERV2")]),
        head("C63:AM64", [
            ("Model Name", 9),
            ("Temp. Exchange Eff. (%)", 10, [("Cooling", 5), ("Heating", 5)]),
            ("Enthalpy Exchange Eff. (%)", 10, [("Cooling", 5), ("Heating", 5)]),
            ("Q'ty", 8),
        ], [_t("ventilators", ["ModelName", "CoolTempExEff", "HeatTempExEff", "CoolEntExEff",
                               "HeatEntExEff", "Quantity"], s + "ERV")], look="W6"),
        simple("C68:AM68", [("Item", 17, "SL"), ("Summer", 10), ("Winter", 10)],
               [_t("simulation results", ["RowName", "Summer", "Winter"], s + "SimResults1")]),
        simple("C73:AM73", [("Cooling", 13, "SL"), ("OA", 6), ("RA", 6), ("SA", 6), ("EA", 6)],
               [_t("simulation, cooling", ["RowName", "CoolOA", "CoolRA", "CoolSA", "CoolEA"],
                   s + "SimResults2")]),
        simple("C80:AM80", [("Heating", 13, "SL"), ("OA", 6), ("RA", 6), ("SA", 6), ("EA", 6)],
               [_t("simulation, heating", ["RowName", "HeatOA", "HeatRA", "HeatSA", "HeatEA"],
                   s + "SimResults3")]),
        simple("C97:AM97", [("Item", 17, "SL"), ("Supply Air", 10), ("Exhaust Air", 10)],
               [_t("air volumes", ["Text", "SA", "EA"], s + "ERV2")]),
        cost("C186:AM186"),
    ]


def acs():
    return [
        simple("C8:AM8", [("Model Name", 12, "SL"), ("Q'ty", 5), ("Controller Name", 20, "SL")],
               [_t("controllers", ["ModelName", "Quantity", "ControllerName"],
                   "Summary/Strings/Controller")]),
        simple("C53:AM53", [("Model Name", 12, "SL"), ("Q'ty", 5), ("Controller Name", 20, "SL")],
               [_t("system controllers", ["ModelName", "Quantity", "ControllerName"],
                   "System/Strings/Controller")]),
        head("C71:AM72", [
            ("Controller", 5), ("Group", 5), ("System", 5),
            ("Indoor Unit", 15, [("Model Name", 6), ("Tag", 4), ("Room Name", 5)]),
            ("Control Address", 7),
        ], [_t("control addresses", ["Controller", "GroupName", "SystemName", "IDUModelName",
                                     "Tag", "RoomName", "ControlAddress"],
               "System/Strings/ControlAddress")], look="W5"),
        cost("C187:AM187"),
        cost("C203:AM203"),
    ]
