/*
 * Exercises the file functions of the platform layer on real files: names in several scripts,
 * exclusive creation, replacement, read-only checks, temporary folders and file URLs. Each fixture
 * test gets a folder of its own under the system's temporary folder, made anew in SetUp and
 * removed in TearDown. Paths travel as UTF-8 strings and turn into filesystem paths through
 * fs_path and back through utf8_of. Where Windows and other systems differ, the expected results
 * are chosen at compile time.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/System.h"

namespace hvac::platform {
namespace {

namespace fs = std::filesystem;

// Names in three scripts and with accents: on Windows they reach the system
// only as UTF-16, never through the ANSI code page.
const std::string kNames[] = {"Проект", "프로젝트", "Prüfung é à", "plain"};

struct FilesTest : ::testing::Test {
    // The process id and the test's name keep tests apart that run at the same time, whether in
    // one program or in several.
    fs::path dir = fs::temp_directory_path() /
                   ("hvac_platform_" + std::to_string(process_id()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Built from dir, so it must stay declared after it: members are initialized in the order of
    // their declaration.
    std::string folder = utf8_of(dir);
    void SetUp() override {
        // A process id can come round again, so a folder left by a broken-off run may still be
        // here.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ignored;
        // A read-only file cannot be deleted on Windows, so the permissions are opened up before
        // the folder is removed. Errors go into a code that is not looked at, since cleaning up
        // should not fail a test.
        for (auto& entry : fs::recursive_directory_iterator(dir, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, ignored);
        fs::remove_all(dir, ignored);
    }
    std::string path(const std::string& name) const { return utf8_of(dir / fs_path(name)); }
    static std::string contents(const std::string& file) {
        std::ifstream in = open_input(file);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write(const std::string& file, const std::string& text) {
        std::ofstream out = open_output(file, std::ios::trunc);
        out << text;
    }
};

TEST_F(FilesTest, UnicodeNamesReachTheFileSystemAndComeBack) {
    for (const std::string& name : kNames) {
        SCOPED_TRACE(name);
        const std::string sub = path(name);
        // The name serves for a folder and a file alike, so both kinds of path component are
        // tried.
        fs::create_directories(fs_path(sub));
        const std::string file = utf8_of(fs_path(sub) / fs_path(name + ".txt"));
        write(file, "inside " + name);
        EXPECT_EQ(contents(file), "inside " + name);
        std::FILE* c = open_c_file(file, "rb");
        ASSERT_NE(c, nullptr);
        std::fclose(c);
        // Listed back under the very same UTF-8 name.
        std::vector<std::string> listed;
        for (const auto& entry : fs::directory_iterator(fs_path(sub)))
            listed.push_back(utf8_of(entry.path().filename()));
        // The comparison is byte for byte. A name that came back in another normal form, or
        // through a code page, would differ here.
        EXPECT_EQ(listed, std::vector<std::string>{name + ".txt"});
        EXPECT_EQ(remove_file(file), 0);
        EXPECT_FALSE(fs::exists(fs_path(file)));
    }
}

TEST_F(FilesTest, NewFilesAreCreatedOnceAndReplacedWhole) {
    const std::string target = path("Проект.xlsx");
    const std::string temp = path(".Проект.xlsx.tmp");
    EXPECT_EQ(create_new_file(temp, true), 0);
    // The second call must fail and not open the file that exists: creation is exclusive, so two
    // writers cannot both take one temporary name.
    EXPECT_EQ(create_new_file(temp, true), EEXIST);
    // Written without truncation, as the atomic writer does with a hidden file.
    open_output(temp, std::ios::in) << "new run";
    // The old text is longer than the new one, so writing over it without replacing it would leave
    // a tail and fail the check below.
    write(target, "old run, longer than the new one");
    EXPECT_EQ(replace_file(temp, target), 0);
    EXPECT_EQ(contents(target), "new run");
    EXPECT_FALSE(fs::exists(fs_path(temp)));
    EXPECT_FALSE(is_read_only(target));
}

TEST_F(FilesTest, FailuresAreErrnoValuesWithTheSameTextEverywhere) {
    struct Case {
        std::string target;
        int error;
    };
    write(path("plain-file"), "x");
    fs::create_directories(dir / "folder" / "inside");
    // An error of 0 in a case stands for any failure and does not mean success.
    const Case cases[] = {
        {path("missing") + "/new.txt", ENOENT},
        {path("folder"), 0},  // replacing a folder by a file: refused, reason varies
    };
    for (const Case& c : cases) {
        const std::string temp = path("temp");
        // Written afresh for each case, so that the source exists and the refusal can come only
        // from the target.
        write(temp, "x");
        const int error = replace_file(temp, c.target);
        EXPECT_NE(error, 0) << c.target;
        if (c.error) {
            EXPECT_EQ(error, c.error) << c.target;
        }
        remove_file(temp);
    }
    // The wording is fixed, so messages built from it read alike on every system.
    EXPECT_EQ(error_text(ENOENT), "No such file or directory");
    EXPECT_EQ(error_text(EACCES), "Permission denied");
    // Removing what is not there is reported, not passed over.
    EXPECT_EQ(remove_file(path("missing")), ENOENT);
}

TEST_F(FilesTest, ReadOnlyFilesAreToldEvenToAnAdministrator) {
    const std::string file = path("Prüfung.xlsx");
    write(file, "x");
    EXPECT_FALSE(is_read_only(file));
    fs::permissions(fs_path(file), fs::perms::owner_read | fs::perms::group_read |
                                       fs::perms::others_read);
    // An administrator may write to the file regardless of its mode, so a trial opening would
    // succeed; the answer has to come from the permissions themselves.
    EXPECT_TRUE(is_read_only(file));
    // A path with no file behind it counts as not read-only and raises no error.
    EXPECT_FALSE(is_read_only(path("missing")));
    EXPECT_FALSE(is_read_only(folder));
}

// Another program holding the target open, as a spreadsheet program holds a
// workbook: Windows refuses to replace it, and says which case it is; here
// the open file goes on reading the old content.
TEST_F(FilesTest, ATargetHeldOpenIsNamedAsSuchWhereTheSystemRefuses) {
    const std::string target = path("held.xlsx");
    const std::string temp = path("held.tmp");
    write(target, "old");
    write(temp, "new");
    std::ifstream held = open_input(target);
    ASSERT_TRUE(held);
    const int error = replace_file(temp, target);
#ifdef _WIN32
    EXPECT_EQ(error, EBUSY);
    held.close();
    EXPECT_EQ(contents(target), "old");
#else
    EXPECT_EQ(error, 0);
    // On POSIX systems a rename changes only what the name leads to. The stream opened before
    // still reads the old file, while the name already gives the new one.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(held), {}), "old");
    EXPECT_EQ(contents(target), "new");
#endif
}

TEST_F(FilesTest, TemporaryFoldersAreNewEachTime) {
    // The same folder and prefix twice: only the part the function adds can tell the results
    // apart. Both lie inside the fixture's folder, so TearDown removes them.
    const std::string a = make_temp_folder(folder, "Проект-");
    const std::string b = make_temp_folder(folder, "Проект-");
    EXPECT_NE(a, b);
    EXPECT_TRUE(fs::is_directory(fs_path(a)));
    EXPECT_TRUE(fs::is_directory(fs_path(b)));
    // The parent folder is not created on demand.
    EXPECT_THROW(make_temp_folder(path("missing"), "x-"), std::system_error);
    EXPECT_TRUE(fs::is_directory(fs_path(temp_folder())));
}

TEST(FileUrl, EscapesEverythingOutsideTheUnreservedSet) {
    struct Case {
        const char* path;
        const char* url;
    };
#ifdef _WIN32
    // Backslashes become slashes and the colon of the drive stays. In a network path the server
    // takes the place of the host, so the URL has two slashes and not three.
    const Case cases[] = {
        {"C:\\Users\\a b\\LO profile", "file:///C:/Users/a%20b/LO%20profile"},
        {"C:\\Проект", "file:///C:/%D0%9F%D1%80%D0%BE%D0%B5%D0%BA%D1%82"},
        {"\\\\server\\share\\x", "file://server/share/x"},
        {"D:\\50%\\#1", "file:///D:/50%25/%231"},
    };
#else
    // Escaping goes byte by byte over the UTF-8 text: "ü" is C3 BC and becomes %C3%BC. A percent
    // sign becomes %25, and a colon is escaped here because no drive letter calls for it.
    const Case cases[] = {
        {"/tmp/a b/LO profile", "file:///tmp/a%20b/LO%20profile"},
        {"/tmp/Prüfung", "file:///tmp/Pr%C3%BCfung"},
        {"/srv/50%/#1:2", "file:///srv/50%25/%231%3A2"},
    };
#endif
    for (const Case& c : cases) EXPECT_EQ(file_url(c.path), c.url) << c.path;
}

}  // namespace
}  // namespace hvac::platform
