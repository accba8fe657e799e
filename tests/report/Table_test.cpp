/*
 * Turns JSON or ready-made rows into tables and compares the resulting cells, without writing a
 * sheet. The form of the input and the options decide what happens on construction: reading
 * amounts as numbers, ordering pipes, looking up unit prices. A total row comes later, from a
 * separate call that follows setting the column count. The pricing tests build several tables on
 * one `cfg`, whose list of missing prices carries over from table to table, so the order of those
 * tables matters.
 */
#include "report/framework/Table.h"

#include "report/ReportFixture.h"

namespace hvac::report::test {
namespace {

using TableTest = ReportModelTest;

// Joins the row number and the diameter of each finished row into one string, so a case can check
// order and numbering together. The records hold no "No" value: the ordering puts it in column 0
// as a double, which is why the number is read with `std::get<double>`.
std::vector<std::string> diameters_after_ordering(const std::vector<std::string>& diameters) {
    ojson rows = ojson::array();
    for (const auto& d : diameters) rows.push_back({{"Diameter", d}});
    TableOptions options;
    options.pipe_ordering = true;
    Table table("Pipes", "C3:AM3", JsonRef(rows, "PIPE"), {"No", "Diameter"}, {}, options);
    std::vector<std::string> out;
    for (const auto& row : *table.data) {
        out.push_back(std::to_string(static_cast<int>(std::get<double>(row[0]))) + " " +
                      std::get<std::string>(row[1]));
    }
    return out;
}

// Kind outranks size: 9.52:15.88:12.7 starts with a smaller size than 12.7:22.2 but follows it,
// because pairs come before triples. DN and G sizes come later still, with "-" ahead of the G
// pair. Inch sizes compare by value, so 7/8 (0.875) precedes 1-1/8 (1.125), although as text it
// would not. Rows with equal sizes keep their input order, and blanks around the colon do not
// affect the comparison but stay in the cell.
TEST(PipeOrdering, SortsByKindThenSizesAndNumbersTheRows) {
    struct Case {
        std::vector<std::string> in, out;
    };
    const Case cases[] = {
        {{"12.7:22.2", "9.52:15.88", "9.52:15.88:12.7", "DN20:DN20"},
         {"1 9.52:15.88", "2 12.7:22.2", "3 9.52:15.88:12.7", "4 DN20:DN20"}},
        {{"1/2:1-1/8", "1/2:7/8"}, {"1 1/2:7/8", "2 1/2:1-1/8"}},
        {{"-", "G3/4:G3/4", "6.35:9.52"}, {"1 6.35:9.52", "2 -", "3 G3/4:G3/4"}},
        {{"9.52 : 15.88", "6.35:12.7", "9.52:15.88"},
         {"1 6.35:12.7", "2 9.52 : 15.88", "3 9.52:15.88"}},
    };
    for (const auto& c : cases) EXPECT_EQ(diameters_after_ordering(c.in), c.out);
}

// The index in the message is the record's place in the input, counted from 0, not its number
// after ordering. A zero denominator is refused like any other unreadable size.
TEST(PipeOrdering, BadDiametersFailNamingTheRecord) {
    EXPECT_EQ(error_of([] {
                  diameters_after_ordering({"9.52:15.88", "12.7"});
              }),
              "PIPE[1].Diameter: a pipe diameter needs at least two sizes separated by \":\"");
    EXPECT_EQ(error_of([] { diameters_after_ordering({"9.52:1/0"}); }),
              "PIPE[0].Diameter: \"1/0\" is not a pipe size");
    EXPECT_EQ(error_of([] { diameters_after_ordering({"abc:1"}); }),
              "PIPE[0].Diameter: \"abc\" is not a pipe size");
    // Blanks around the size are ignored and the whole part is added to the fraction: 2 + 1/8 =
    // 2.125.
    EXPECT_DOUBLE_EQ(pipe_size_of(" 2-1/8 "), 2.125);
}

// Builds a Name/Qty table, totals Qty and returns the last row, which is where the total is
// appended. The head range is a parameter because it selects how the values are summed.
TableRow total_of(const std::vector<TableRow>& rows, const char* head = "C3:AM3") {
    TableOptions options;
    options.total = std::vector<std::string>{"Qty"};
    Table table("T", head, rows, {"Name", "Qty"}, {}, options);
    // No template is read here, so the column count has to be given before the total row is built.
    table.numCols = 2;
    table.add_total_row("Total");
    return table.data->back();
}

// Truncation happens per value and toward zero. "2.9" and 1 give 2 + 1 = 3, and -2.5 gives -2,
// where rounding down would give -3. Numeric text counts as a number, while an empty cell or a
// dash adds nothing.
TEST(TableTotals, TruncateEachValueAndSkipEmptyAndDash) {
    using R = TableRow;
    auto s = [](const char* t) { return io::CellInput(std::string(t)); };
    auto d = [](double v) { return io::CellInput(v); };
    struct Case {
        std::vector<R> rows;
        double sum;
    };
    const Case cases[] = {
        {{{s("a"), d(3)}, {s("b"), s("2")}, {s("c"), s("")}}, 5},
        {{{s("a"), s("2.9")}, {s("b"), d(1)}}, 3},
        {{{s("a"), s("-")}, {s("b"), d(-2.5)}}, -2},
    };
    for (const auto& c : cases) {
        TableRow total = total_of(c.rows);
        EXPECT_EQ(total[0], s("Total"));
        EXPECT_EQ(total[1], d(c.sum));
    }
    // Text that is neither a number, empty nor a dash stops the total, and the message names the
    // table, the column and the text.
    EXPECT_EQ(error_of([&] {
                  total_of({{s("a"), s("two")}});
              }),
              "table \"T\": the total of column \"Qty\" meets \"two\", which is not a number");
}

// With the head B8:AN9 the values at indexes 3 and 7 are added, the last row of each group of
// four. The 99s at indexes 0 and 4 would show up at once if other rows were counted. 5.25 + 10 is
// 15.25, expected as 15.2: the tie goes to the even digit, not up. Fractions survive here, unlike
// in the ordinary total.
TEST(TableTotals, PipeSummaryAddsEveryFourthRowRoundedAndShowsDashForZero) {
    auto s = [](const char* t) { return io::CellInput(std::string(t)); };
    auto d = [](double v) { return io::CellInput(v); };
    std::vector<TableRow> rows = {{s("S1"), d(99)},   {s("S1"), s("-")}, {s("S1"), s("-")},
                                  {s("S1"), d(5.25)}, {s("S2"), d(99)},  {s("S2"), s("-")},
                                  {s("S2"), s("-")},  {s("S2"), d(10)}};
    EXPECT_EQ(total_of(rows, "B8:AN9")[1], d(15.2));
    // With nothing but dashes to add, the sum is zero and the cell shows a dash instead of 0.
    for (auto& r : rows) r[1] = s("-");
    EXPECT_EQ(total_of(rows, "B8:AN9")[1], s("-"));
}

// A total key that matches no column is not an error. The row still gets its label, and the
// remaining cell is an empty string.
TEST(TableTotals, KeyOutsideTheColumnsGivesTheLabelAlone) {
    std::vector<TableRow> rows = {{std::string("a"), 3.0}};
    TableOptions options;
    options.total = std::vector<std::string>{"Blank"};
    Table table("T", "C3:AM3", rows, {"Name", "Qty"}, {}, options);
    table.numCols = 2;
    table.add_total_row("Sub Total");
    EXPECT_EQ(table.data->back(), (TableRow{std::string("Sub Total"), std::string()}));
}

TEST(TableInput, RowColumnAndReadyForms) {
    ojson doc = ojson::parse(R"({
        "rows": [{"A": 1, "B": "x"}, {"B": "y"}],
        "one": {"A": 5, "B": "z"},
        "cols": {"A": [1, 2, 3], "B": "same"},
        "ready": [["p", "q"], ["r"]],
        "empty": []
    })");
    JsonRef root(doc);
    // By default the input is an array of records, and a key absent from a record gives an empty
    // cell: the second record has no "A".
    Table rows("-", "C3:AM3", root["rows"], {"A", "B"}, {});
    EXPECT_EQ(rows.numRows, 2);
    EXPECT_EQ((*rows.data)[1], (TableRow{std::string(), std::string("y")}));

    // In column form one object holds a value or an array per column. Plain values alone make a
    // single row; next to an array, a plain value is repeated down its length, so "same" also
    // fills the third row. Here a missing key is an error, unlike in a record.
    TableOptions columns;
    columns.isData_row_format = false;
    Table one("-", "C3:AM3", root["one"], {"A", "B"}, {}, columns);
    EXPECT_EQ(*one.data, (std::vector<TableRow>{{5.0, std::string("z")}}));
    Table cols("-", "C3:AM3", root["cols"], {"A", "B"}, {}, columns);
    EXPECT_EQ(cols.numRows, 3);
    EXPECT_EQ((*cols.data)[2], (TableRow{3.0, std::string("same")}));
    EXPECT_EQ(error_of([&] {
                  Table("-", "C3:AM3", root["one"], {"A", "C"}, {}, columns);
              }),
              "one: missing key \"C\"");

    // Ready rows are taken by position and are not padded, so the second row keeps its single cell
    // although the table has two columns.
    TableOptions ready;
    ready.rowFormat = true;
    Table r("-", "C3:AM3", root["ready"], {"A", "B"}, {}, ready);
    EXPECT_EQ(r.numRows, 2);
    EXPECT_EQ((*r.data)[1], (TableRow{std::string("r")}));

    // An empty array and no input at all both leave `data` without a value, so code that
    // dereferences it must check first.
    Table empty("-", "C3:AM3", root["empty"], {"A", "B"}, {});
    EXPECT_FALSE(empty.data.has_value());
    EXPECT_EQ(empty.numRows, 0);
    Table none("-", "C3:AM3", std::nullopt, {"A"}, {});
    EXPECT_FALSE(none.data.has_value());
}

// Amounts (quantities, lengths, refrigerant amounts, prices) are read as the
// program reads numbers everywhere; a cost table, whose formulas compute with
// them, refuses any other text, a plain table writes it as it is.
TEST(TableAmounts, NumberLikeTextsBecomeNumbersAndCostTablesRefuseOthers) {
    using C = io::CellInput;
    // Both an empty string and a JSON null are expected to become this empty text cell, even in a
    // cost table.
    const C blank{std::string()};
    struct Case {
        ojson value;
        C plain;
        std::optional<C> cost;  // nullopt: refused
    };
    const Case cases[] = {
        {3, 3.0, 3.0},
        {"3", 3.0, 3.0},
        {" 2.5 ", 2.5, 2.5},
        {"1e3", 1000.0, 1000.0},
        {"", blank, blank},
        {nullptr, blank, blank},
        {"-", C{std::string("-")}, std::nullopt},
        {"two", C{std::string("two")}, std::nullopt},
        {"nan", C{std::string("nan")}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        ojson rows = ojson::array({{{"Name", "A"}, {"Quantity", c.value}}});
        Table plain("-", "C3:AM3", JsonRef(rows, "ACC"), {"Name", "Quantity"}, {});
        EXPECT_EQ((*plain.data)[0][1], c.plain);
        TableOptions cost;
        cost.amounts_are_numbers = true;
        // The refused values are all strings, which the `get<std::string>()` in the expected
        // message relies on.
        if (c.cost) {
            Table t("-", "C3:AM3", JsonRef(rows, "ACC"), {"Name", "Quantity"}, {}, cost);
            EXPECT_EQ((*t.data)[0][1], *c.cost);
        } else {
            EXPECT_EQ(error_of([&] {
                          Table("-", "C3:AM3", JsonRef(rows, "ACC"), {"Name", "Quantity"}, {},
                                cost);
                      }),
                      "ACC[0].Quantity: the quantity \"" + c.value.get<std::string>() +
                          "\" is not a number");
        }
    }

    // Every form of input, every column of amounts; other columns keep their text.
    ojson doc = ojson::parse(R"({
        "cols": {"Name": ["7", "8"], "UnitPrice": ["12.50", 3], "Length": "2.25"},
        "ready": [["9", "4.5", "1,5"]]
    })");
    TableOptions columns;
    columns.isData_row_format = false;
    // The number form changes the stored value, not just its display: "2.25" becomes 2.2, the tie
    // going to the even digit. Name is no amount column, so "7" stays text.
    columns.number_forms["Length"] = NumberForm::OneDecimal;
    Table cols("-", "C3:AM3", JsonRef(doc)["cols"], {"Name", "UnitPrice", "Length"}, {}, columns);
    EXPECT_EQ(*cols.data, (std::vector<TableRow>{{std::string("7"), 12.5, 2.2},
                                                 {std::string("8"), 3.0, 2.2}}));
    TableOptions ready;
    ready.rowFormat = true;
    // Amount columns in ready rows are found by matching the position with the column name. "1,5"
    // has a decimal comma, so it is not read as a number and this plain table keeps it as text.
    Table r("-", "C3:AM3", JsonRef(doc)["ready"], {"Name", "AdditionalRef", "Quantity"}, {},
            ready);
    EXPECT_EQ(*r.data, (std::vector<TableRow>{{std::string("9"), 4.5, std::string("1,5")}}));
    Table made("-", "C3:AM3", std::vector<TableRow>{{std::string("x"), std::string("0.25")}},
               {"Name", "Length"}, {}, columns);
    EXPECT_EQ(*made.data, (std::vector<TableRow>{{std::string("x"), 0.2}}));
    // The form set in the options wins for Length. The others come from the column name alone,
    // since TotalPrice and Quantity are not columns of this table, and a column without amounts
    // has no form.
    EXPECT_EQ(made.number_form("Length"), NumberForm::OneDecimal);
    EXPECT_EQ(made.number_form("TotalPrice"), NumberForm::Money);
    EXPECT_EQ(made.number_form("Quantity"), NumberForm::General);
    EXPECT_EQ(made.number_form("Name"), std::nullopt);
}

// A record that gives its own unit price keeps it: the document's price wins
// over the workbook's, and such a record is never missing a price.
TEST_F(TableTest, ARecordsOwnUnitPriceIsKept) {
    // The second figure of the pair is the one that reaches the cells, so a fallback to the sheet
    // shows as 90. An empty or null price counts as not given. "Q" is on no sheet, yet its own
    // price of 12 keeps it off the missing list.
    cfg.unit_cost_sheets["Unit"] = {{PriceKey(std::string("M1")), {100, 90}}};
    ojson doc = ojson::parse(R"([
        {"ModelName": "M1", "Quantity": 1, "UnitPrice": 75},
        {"ModelName": "M1", "Quantity": 1, "UnitPrice": "80.5"},
        {"ModelName": "M1", "Quantity": 1, "UnitPrice": ""},
        {"ModelName": "M1", "Quantity": 1, "UnitPrice": null},
        {"ModelName": "Q", "Quantity": 1, "UnitPrice": 12}
    ])");
    TableOptions options;
    options.unit_cost_type = "Unit";
    Table table("-", "C3:AM3", JsonRef(doc, "Units"), {"ModelName", "UnitPrice"}, {}, options);
    std::vector<io::CellInput> prices;
    for (const auto& row : *table.data) prices.push_back(row[1]);
    EXPECT_EQ(prices, (std::vector<io::CellInput>{75.0, 80.5, 90.0, 90.0, 12.0}));
    EXPECT_TRUE(cfg.missing_price_list.empty());
}

// X has no price itself, but its buyer name B2 does, so the row gets 180 and X is not reported. Y
// has none under any name: its cell stays empty and it is listed once for its two records. An
// empty model name is reported as well.
TEST_F(TableTest, UnitPricesTryModelThenBuyerNameAndReportMissingOnce) {
    cfg.unit_cost_sheets["Unit"] = {{PriceKey(std::string("M1")), {100, 90}},
                                    {PriceKey(std::string("B2")), {200, 180}}};
    ojson doc = ojson::parse(R"([
        {"ModelName": "M1", "Quantity": 1},
        {"ModelName": "X", "BuyerModelName": "B2", "Quantity": 1},
        {"ModelName": "Y", "Quantity": 1},
        {"ModelName": "Y", "Quantity": 2},
        {"ModelName": "", "Quantity": 2}
    ])");
    TableOptions options;
    options.unit_cost_type = "Unit";
    Table table("-", "C3:AM3", JsonRef(doc, "ODU"), {"ModelName", "UnitPrice"}, {}, options);
    EXPECT_EQ((*table.data)[0][1], io::CellInput(90.0));
    EXPECT_EQ((*table.data)[1][1], io::CellInput(180.0));
    EXPECT_EQ((*table.data)[2][1], io::CellInput(std::string()));
    EXPECT_EQ(cfg.missing_price_list, (std::vector<PriceKey>{std::string("Y"), std::string("")}));

    options.unit_cost_type = "BRANCH";  // no such price sheet: nothing priced, nothing reported
    Table branch("-", "C3:AM3", JsonRef(doc, "YBR"), {"ModelName", "UnitPrice"}, {}, options);
    EXPECT_EQ(cfg.missing_price_list.size(), 2u);

    // A record whose first name is listed reports its next held name not yet listed.
    ojson more = ojson::parse(R"([
        {"ModelName": "Y", "Diameter": "9.52", "RefType": "R32"},
        {"ModelName": "Y", "Diameter": "9.52", "RefType": "R32"},
        {"ModelName": "Z", "RefType": "R32"},
        {"Diameter": 12.7, "RefType": "R410A"},
        {"ModelName": "Y", "Diameter": "9.52", "RefType": "R32"}
    ])");
    options.unit_cost_type = "Unit";
    Table again("-", "C3:AM3", JsonRef(more, "ODU"), {"ModelName", "UnitPrice"}, {}, options);
    EXPECT_EQ(cfg.missing_price_list,
              (std::vector<PriceKey>{std::string("Y"), std::string(""), std::string("9.52"),
                                     std::string("R32"), std::string("Z"), 12.7}));

    // Having none of the four naming keys is an error, not a missing price, and the message lists
    // the keys the record does hold.
    ojson bad = ojson::parse(R"([{"Name": "M1", "Quantity": 1}])");
    options.unit_cost_type = "Unit";
    EXPECT_EQ(error_of([&] { Table("-", "C3:AM3", JsonRef(bad, "ACC"), {"Name"}, {}, options); }),
              "ACC[0]: Unit pricing template - data key error: Name, Quantity (a priced record "
              "holds ModelName, BuyerModelName, Diameter or RefType)");
}

TEST_F(TableTest, DataSpansComeFromTheTemplateRowBelowTheHead) {
    // Columns count from 0 and the end is exclusive: C is 2 and AM is 38, so {20, 39} ends with
    // the head. The spans are given out of order on purpose, as the result must be sorted by
    // column.
    template_table(2, {{20, 39}, {2, 5}, {5, 20}});
    template_merge(3, 4, 39, 41);  // starts at the head's last column: not a data span
    template_merge(4, 5, 2, 10);   // another row
    Table table("-", "C3:AM3", std::nullopt, {"A", "B", "C"}, {});
    EXPECT_EQ(table.get_data_merge_format(*rsc_),
              (std::vector<ColumnSpan>{{2, 5}, {5, 20}, {20, 39}}));
    // Reading the spans also sets the column count, which the total tests above set by hand.
    EXPECT_EQ(table.numCols, 3);
}

// A plain string is the title itself. An object holding just a title needs no comment, but any
// second entry makes "Comment" required, even an unrelated one such as "x".
TEST(TableTitleInput, RecordsNeedACommentOnceTheyHaveMoreEntries) {
    ojson doc =
        ojson::parse(R"({"a": "Plain", "b": {"title": "T"}, "c": {"title": "T", "Comment": "C"},
                                 "d": {"title": "T", "x": 1}})");
    JsonRef root(doc);
    EXPECT_EQ(TableTitle::from_json(root["a"]).text, "Plain");
    EXPECT_FALSE(TableTitle::from_json(root["b"]).comment.has_value());
    EXPECT_EQ(TableTitle::from_json(root["c"]).comment, "C");
    EXPECT_EQ(error_of([&] { TableTitle::from_json(root["d"]); }), "d: missing key \"Comment\"");
}

}  // namespace
}  // namespace hvac::report::test
