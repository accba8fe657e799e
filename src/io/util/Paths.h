#pragma once

#include <string>
#include <string_view>
#include <vector>

// Paths read from documents may use "/" or "\" and may be relative to the
// document's folder (the design tool passes absolute ones; samples and tests
// rely on relative ones). Paths the program builds use the platform separator.
namespace hvac {

// The path with every "/" and "\" turned into the platform separator.
std::string native_path(std::string_view path);

// The folder that holds `file_path` (its parent), without a trailing separator.
std::string parent_folder(std::string_view file_path);

// `folder` joined with `name` by one platform separator.
std::string join_path(std::string_view folder, std::string_view name);

// A path read from a document: absolute paths stay as they are (separators
// normalised), relative ones are taken relative to `document_folder`; the
// empty path is that folder.
std::string resolve_document_path(std::string_view document_folder, std::string_view path);

bool is_absolute_path(std::string_view path);

// The last component of a path ("a/b/c.json" -> "c.json").
std::string file_name_of(std::string_view path);

// Throws an Error when `path` is no file that can be read: "<path>: no such
// file", "<path>: is a folder, not a file".
void check_input_file(const std::string& path);

// Whether two paths name the same file: the same device and inode when both
// exist (links, "..", case-folding file systems), otherwise the same absolute
// path once "." and ".." are resolved.
bool same_file(const std::string& a, const std::string& b);

// A file a command reads, with what names it ("TemplatePath", "the document").
struct NamedPath {
    std::string what;
    std::string path;
};

// Throws an Error naming both when `output` is the same file as one of the
// inputs; called before anything is written, so no input is ever replaced.
void check_output_is_no_input(const NamedPath& output, const std::vector<NamedPath>& inputs);

// The path made absolute against the working folder, "." and ".." resolved;
// what messages show, so the user sees where a relative path led.
std::string absolute_path(std::string_view path);

// Throws a MemberError naming `member` when `folder` is no folder that an
// output can be written into: "no such folder: <folder>", "<folder> is a
// file, not a folder", "cannot write into the folder <folder>: ...". The
// folder is shown resolved.
void check_output_folder_member(const std::string& member, const std::string& folder);

// The same for a folder that the run creates when it is missing: its nearest
// existing parent must be a folder that can be written into.
void check_folder_can_be_made(const std::string& member, const std::string& folder);

// Throws a MemberError naming `output.what` when the output cannot be written
// where it is meant to go: its folder is missing, is a file or cannot be
// written into; the output is a folder; or it is a read-only file, which is
// not replaced. Called before the run's work, so it fails before any work.
void check_output_folder(const NamedPath& output);

}  // namespace hvac
