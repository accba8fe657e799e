#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "io/util/Error.h"
#include "io/util/Json.h"
#include "io/util/Paths.h"
#include "testutil/BuildPaths.h"
#include "testutil/ErrorOf.h"

namespace hvac {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

fs::path fresh_folder(const std::string& name) {
    fs::path dir = fs::path(HVAC_BINARY_DIR) / "test-output" / "util" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void write(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

using test_util::error_of;

TEST(InputChecks, SameFileSeesThroughOtherSpellingsAndLinks) {
    const fs::path dir = fresh_folder("same_file");
    write(dir / "template.xls", "t");
    write(dir / "other.xls", "o");
    fs::create_hard_link(dir / "template.xls", dir / "hard.xls");
    // Windows lets only administrators make symbolic links; without one the
    // name is simply another file that does not exist.
    std::error_code no_symlinks;
    fs::create_symlink(dir / "template.xls", dir / "soft.xls", no_symlinks);
    const std::string t = (dir / "template.xls").string();
    struct Case {
        std::string other;
        bool same;
    };
    const Case cases[] = {
        {t, true},
        {(dir / "sub" / ".." / "template.xls").string(), true},
        {(dir / "." / "template.xls").string(), true},
        {(dir / "hard.xls").string(), true},
        {(dir / "soft.xls").string(), !no_symlinks},
        {(dir / "other.xls").string(), false},
        {(dir / "new.xlsx").string(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(same_file(c.other, t), c.same) << c.other;
    // Neither exists yet: the resolved paths decide.
    EXPECT_TRUE(same_file((dir / "a" / ".." / "x.xlsx").string(), (dir / "x.xlsx").string()));

    const fs::path link = no_symlinks ? dir / "hard.xls" : dir / "soft.xls";
    const std::string message = error_of([&] {
        check_output_is_no_input(
            {"FilePath", link.string()},
            {{"the document", (dir / "doc.json").string()}, {"TemplatePath", t}});
    });
    EXPECT_THAT(message, HasSubstr("FilePath"));
    EXPECT_THAT(message, HasSubstr("TemplatePath"));
    EXPECT_THAT(message, HasSubstr(t));
    EXPECT_EQ(error_of([&] {
                  check_output_is_no_input({"FilePath", (dir / "new.xlsx").string()},
                                           {{"TemplatePath", t}, {"UnitCostTemplate", ""}});
              }),
              "no error");
}

TEST(InputChecks, FoldersMissingFilesAndEmptyPathsAreNamed) {
    const fs::path dir = fresh_folder("inputs");
    fs::create_directories(dir / "report.json");
    struct Case {
        std::function<void()> action;
        std::string message;
    };
    const ojson doc = {{"TemplatePath", ""}, {"FilePath", "out.xlsx"}};
    const Case cases[] = {
        {[&] { load_json_file((dir / "report.json").string()); }, "report.json: is a folder"},
        {[&] { load_json_file((dir / "none.json").string()); }, "none.json: no such file"},
        {[&] { check_input_file(dir.string()); }, "is a folder, not a file"},
        {[&] { path_member(JsonRef(doc)["TemplatePath"], dir.string()); },
         "TemplatePath: empty path"},
        // A path no file can have is cut in the message, never repeated whole.
        {[&] { check_input_file("/" + std::string(100000, 'P')); },
         "/" + std::string(999, 'P') + "\u2026 (100001 characters): no such file"},
    };
    for (const Case& c : cases) EXPECT_THAT(error_of(c.action), HasSubstr(c.message));
    EXPECT_EQ(path_member(JsonRef(doc)["FilePath"], dir.string()),
              native_path((dir / "out.xlsx").string()));
}

TEST(InputChecks, ADocumentIsAJsonObject) {
    const fs::path dir = fresh_folder("document_kinds");
    const std::pair<std::string, std::string> cases[] = {
        {"null", "null"}, {"[1]", "array"}, {"\"text\"", "string"}, {"3", "number"}};
    for (const auto& [text, kind] : cases) {
        write(dir / "doc.json", text);
        EXPECT_EQ(
            error_of([&] { load_json_document((dir / "doc.json").string()); }),
            (dir / "doc.json").string() + ": the document must be a JSON object, found " + kind);
    }
    write(dir / "doc.json", "{\"a\": 1}");
    EXPECT_EQ(load_json_document((dir / "doc.json").string())["a"], 1);
}

// A document file is read whole, whatever its length against the chunks it
// is read in; a byte order mark in front is not part of the document.
TEST(InputChecks, DocumentFilesAreReadWhole) {
    const fs::path dir = fresh_folder("document_reading");
    // {"a": "xx...x", "last": 1} padded with the `x`s to `bytes` in all.
    const auto padded = [](std::size_t bytes) {
        const std::string head = "{\"a\": \"", tail = "\", \"last\": 1}";
        return head + std::string(bytes - head.size() - tail.size(), 'x') + tail;
    };
    const std::pair<const char*, std::string> cases[] = {
        {"short", "{\"last\": 1}"},
        {"byte order mark", "\xEF\xBB\xBF{\"last\": 1}"},
        {"one chunk exactly", padded(65536)},
        {"one chunk and a byte", padded(65537)},
        {"many chunks", padded(1000003)},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        write(dir / "doc.json", text);
        EXPECT_EQ(load_json_document((dir / "doc.json").string())["last"], 1);
    }
    write(dir / "doc.json", "\xEF\xBB\xBF{\"a\": tru}");
    EXPECT_THAT(error_of([&] { load_json_file((dir / "doc.json").string()); }),
                HasSubstr("invalid JSON: parse error at line 1, column 10"));
    write(dir / "doc.json", "");
    EXPECT_THAT(error_of([&] { load_json_file((dir / "doc.json").string()); }),
                HasSubstr("doc.json: invalid JSON"));
}

TEST(InputChecks, InvalidJsonGivesThePlaceWithoutTheParsersTag) {
    const std::string message = error_of([] { parse_json_text("{\n  \"a\": tru", "bad.json"); });
    EXPECT_THAT(message, HasSubstr("bad.json: invalid JSON: parse error at line 2, column"));
    EXPECT_THAT(message, ::testing::Not(HasSubstr("json.exception")));
    // The parser gives no place for a number past the largest double; the
    // same text inside a string or within a longer number is not it.
    EXPECT_EQ(error_of([] {
                  parse_json_text("{\n  \"a\": \"1e400\", \"c\": 11e400,\n  \"b\": [2, -1e400]}",
                                  "big.json");
              }),
              "big.json: invalid JSON: the number 11e400 at line 2, column 22 is too large");
    EXPECT_EQ(error_of([] { parse_json_text("[1, -1e400]", "big.json"); }),
              "big.json: invalid JSON: the number -1e400 at line 1, column 5 is too large");
}

TEST(InputChecks, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_THAT(error_of([&] { parse_json_text(deep, "deep.json"); }),
                HasSubstr("deep.json: invalid JSON: nested more than 256 levels deep at line 1, "
                          "column 257"));
    // The place is given as a line and column, as the parser gives its own.
    const std::string member = "{\n  \"Common\":\n    " + deep + "}";
    EXPECT_THAT(error_of([&] { parse_json_text(member, "deep.json"); }),
                HasSubstr("at line 3, column 260"));
    // Brackets inside texts do not count; a few hundred levels still read.
    const std::string in_text = "{\"a\": \"" + std::string(1000, '[') + "\\\"[\"}";
    EXPECT_EQ(parse_json_text(in_text, "t.json")["a"].get<std::string>().size(), 1002u);
    const std::string fine = std::string(200, '[') + std::string(200, ']');
    EXPECT_NO_THROW(parse_json_text(fine, "fine.json"));
}

TEST(InputChecks, CellTextsLongerThanACellHoldsNameTheirMember) {
    const ojson doc = {{"Rooms",
                        {std::string(32767, 'x'), std::string(32768, 'x'),
                         std::string(32767, 'x') + "\xEB\x83\x89",
                         // Excel counts UTF-16 units: 16,384 emoji are 32,768.
                         [] {
                             std::string t;
                             for (int i = 0; i < 16384; ++i) t += "\U0001F600";
                             return t;
                         }()}}};
    const JsonRef rooms = JsonRef(doc)["Rooms"];
    EXPECT_EQ(cell_text(rooms[0]).size(), 32767u);
    EXPECT_THAT(error_of([&] { cell_text(rooms[1]); }), HasSubstr("Rooms[1]: text of 32768"));
    EXPECT_THAT(error_of([&] { cell_text(rooms[2]); }), HasSubstr("Rooms[2]: text of 32768"));
    EXPECT_THAT(error_of([&] { cell_text(rooms[3]); }), HasSubstr("Rooms[3]: text of 32768"));
    // Labels read with text() go into cells too.
    EXPECT_EQ(rooms[0].text().size(), 32767u);
    EXPECT_THAT(error_of([&] { (void)rooms[1].text(); }), HasSubstr("Rooms[1]: text of 32768"));
}

TEST(InputChecks, DocumentPathsAreTakenFromTheDocumentsFolder) {
    struct Case {
        const char* path;
        const char* resolved;
    };
    // An empty folder member (SystemPath, ProjectPath) is the document's own
    // folder, not whatever folder the program was started in.
    // The design tool writes Windows paths: drive letters and backslashes
    // work on every system (with the system's separator in what is built).
    const Case cases[] = {
        {"", "/p/docs"},
        {"drawings", "/p/docs/drawings"},
        {"drawings/a.png", "/p/docs/drawings/a.png"},
        {"drawings\\Проект\\a.png", "/p/docs/drawings/Проект/a.png"},
        {"/abs/a.png", "/abs/a.png"},
        {"C:\\jobs\\프로젝트\\a.png", "C:/jobs/프로젝트/a.png"},
        {"c:/jobs/a.png", "c:/jobs/a.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(resolve_document_path("/p/docs", c.path), native_path(c.resolved));
    }
    // A document at C:\jobs\report.json has its template beside it.
    const std::string folder = parent_folder("C:\\jobs\\report.json");
    EXPECT_EQ(folder, native_path("C:/jobs"));
    EXPECT_EQ(join_path(folder, "ORVO_HVAC.xls"), native_path("C:/jobs/ORVO_HVAC.xls"));
    EXPECT_EQ(file_name_of("C:\\jobs\\Prüfung.json"), "Prüfung.json");
}

}  // namespace
}  // namespace hvac
