/*
 * Checks that closing a workbook either puts a complete file in place or leaves the folder as it
 * was. Each test works in its own fresh folder and compares file contents and folder listings
 * around close(), so a leftover temporary file shows up as an extra name. Failures are read from
 * the exception close() throws, by message or by error number.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "io/image/ImageFixtures.h"
#include "io/util/Error.h"
#include "io/workbook/PackageXml.h"
#include "io/workbook/Workbook.h"

using namespace hvac::io;
namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> folder_entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // The order of a directory_iterator is unspecified, so the names are sorted to make listings
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// Catches only hvac::Error; an exception of another type leaves the helper and fails the test.
std::string close_error(Workbook& book) {
    try {
        book.close();
    } catch (const hvac::Error& e) {
        return e.what();
    }
    return "no error";
}

struct AtomicTest : ::testing::Test {
    // Named after the running test, so the tests in this fixture do not share files. It must stay
    // declared before target, which is initialised from it.
    fs::path dir = test_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path target = dir / "report.xlsx";

    void write_old_target() {
        fixtures::save(target.string(), {'o', 'l', 'd', ' ', 'r', 'u', 'n'});
    }
};

TEST_F(AtomicTest, FailureWhileClosingLeavesTheOldFileAndNoTemporary) {
    fixtures::write_png((dir / "tree.png").string(), 4, 4);
    fixtures::save((dir / "broken.png").string(),
                   {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    fixtures::save((dir / "broken.emf").string(), {1, 0, 0, 0});
    write_old_target();
    // Taken after the images and the old report are written, so each failing round must bring the
    // folder back to exactly this list.
    auto before = folder_entries(dir);
    struct Case {
        const char* image;
        bool remove_before_close;
    };
    for (const Case& c :
         {Case{"broken.png", false}, Case{"broken.emf", false}, Case{"tree.png", true}}) {
        fs::path image = dir / c.image;
        // Works on a copy, so that tree.png stays in the folder. The copy is deleted again before
        // close(), which is why gone.png is absent from the expected listing.
        if (c.remove_before_close)
            fs::copy_file(dir / "tree.png", dir / "gone.png"), image = dir / "gone.png";
        Workbook book(target.string());
        Worksheet& s = book.add_worksheet("Sheet");
        for (int r = 0; r < 2000; ++r) s.write(r, 1, std::string("row"));
        // Not guarded, so even a broken image must be accepted here; the error is expected from
        // close().
        s.insert_image(3, 2, image.string());
        if (c.remove_before_close) fs::remove(image);
        std::string message = close_error(book);
        EXPECT_NE(message.find(image.string()), std::string::npos) << message;
        EXPECT_NE(message.find(target.string()), std::string::npos) << message;
        // A failed close does not count as closed.
        EXPECT_FALSE(book.closed());
        EXPECT_EQ(contents(target), "old run") << c.image;
        EXPECT_EQ(folder_entries(dir), before) << c.image;
    }
}

TEST_F(AtomicTest, SuccessfulCloseReplacesTheOldFile) {
    write_old_target();
    Workbook book(target.string());
    book.add_worksheet("Sheet").write(0, 0, 1.0);
    book.close();
    EXPECT_TRUE(PackageXml(target.string()).has("xl/worksheets/sheet1.xml"));
    // The report must be the only entry: no temporary may remain beside it.
    EXPECT_EQ(folder_entries(dir), (std::vector<std::string>{"report.xlsx"}));
    EXPECT_THROW(book.close(), hvac::Error);  // written once only
}

TEST_F(AtomicTest, UnwritableTargetsFailNamingTheFileAndCause) {
    fixtures::save((dir / "plain-file").string(), {'x'});
    struct Case {
        fs::path target;
        const char* cause;
    };
    // An empty cause matches any message, because find("") gives 0. Those cases only require that
    // the close fails and names the target.
    const Case cases[] = {
        {dir / "missing-folder" / "report.xlsx", "No such file or directory"},
#ifdef _WIN32
        // Windows reports a file in the way as a missing folder.
        {dir / "plain-file" / "report.xlsx", "No such file or directory"},
#else
        {dir / "plain-file" / "report.xlsx", "Not a directory"},
#endif
        {fs::path("/proc/report.xlsx"), ""},
        {dir / (std::string(300, 'n') + ".xlsx"), "File name too long"},
        {dir, ""},  // a folder stands where the file should go
    };
    for (const Case& c : cases) {
        Workbook book(c.target.string());
        book.add_worksheet("Sheet").write(0, 0, 1.0);
        std::string message = close_error(book);
        EXPECT_NE(message.find(c.target.string()), std::string::npos) << message;
        EXPECT_NE(message.find(c.cause), std::string::npos) << message;
    }
    // Checked once after all the cases, so a temporary left in this folder by any of them would
    // show.
    EXPECT_EQ(folder_entries(dir), (std::vector<std::string>{"plain-file"}));
}

TEST_F(AtomicTest, WorkbookDroppedBeforeCloseWritesNothing) {
    {
        // The inner block destroys the workbook before the folder is checked.
        Workbook book(target.string());
        book.add_worksheet("Sheet").write(0, 0, 1.0);
    }
    EXPECT_TRUE(folder_entries(dir).empty());
}

// The system's error travels with the failure, so callers decide on it
// instead of guessing afterwards.
TEST_F(AtomicTest, FailuresCarryTheSystemsErrorNumber) {
    // Puts a folder with a file in it where the report should go, so it cannot simply be replaced.
    fs::create_directories(target);
    std::ofstream(target / "inside.txt") << "kept";
    Workbook book(target.string());
    book.add_worksheet("Sheet").write(0, 0, 1.0);
    try {
        book.close();
        // Reached only if close() did not throw; FAIL also ends the test here.
        FAIL() << "a folder was replaced";
    } catch (const hvac::FileError& e) {
        // Systems differ in which error they give for replacing a folder that is not empty, so
        // three are accepted.
        EXPECT_TRUE(e.error_number() == EISDIR || e.error_number() == EEXIST ||
                    e.error_number() == ENOTEMPTY)
            << e.error_number();
    }
    Workbook nowhere((dir / "missing" / "report.xlsx").string());
    nowhere.add_worksheet("Sheet");
    try {
        nowhere.close();
        FAIL() << "written into a missing folder";
    } catch (const hvac::FileError& e) {
        EXPECT_EQ(e.error_number(), ENOENT);
    }
}

TEST_F(AtomicTest, ADrawingIsNeverReplacedByTheWorkbook) {
    const fs::path drawing = dir / "tree.png";
    fixtures::write_png(drawing.string(), 4, 4);
    const std::string before = contents(drawing);
    // The extra "." spells the path differently from the inserted drawing though both name the
    // same file, so comparing the two texts would not notice the clash.
    Workbook book((dir / "." / "tree.png").string());
    book.add_worksheet("Tree").insert_image(0, 0, drawing.string());
    EXPECT_NE(close_error(book).find("the drawing"), std::string::npos);
    EXPECT_EQ(contents(drawing), before);
}

}  // namespace
