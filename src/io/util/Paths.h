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

// Throws "<what>: no such folder: <folder>" when the folder meant to hold
// `output` does not exist, so the run fails before its work, naming the member.
void check_output_folder(const NamedPath& output);

}  // namespace hvac
