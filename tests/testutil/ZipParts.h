#pragma once

#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

// Every part of a zip package in memory, by name; XML parts parsed on demand.
namespace hvac::testing_support {

class ZipParts {
  public:
    // Throws std::runtime_error when the file is no readable zip package.
    explicit ZipParts(const std::string& path);

    const std::map<std::string, std::string>& parts() const { return parts_; }
    bool has(const std::string& name) const { return parts_.count(name) > 0; }
    // Empty when absent.
    const std::string& bytes(const std::string& name) const;
    // nullptr when absent or not well-formed XML.
    const pugi::xml_document* xml(const std::string& name) const;
    // The parse error of an XML part, empty when it parsed.
    std::string xml_error(const std::string& name) const;

    // A relationship target resolved against the folder of its source part.
    static std::string resolve(const std::string& source, const std::string& target);
    // The relationships of a part: id -> target part name (external ones left out).
    std::map<std::string, std::string> relationships(const std::string& source) const;

  private:
    std::map<std::string, std::string> parts_;
    mutable std::map<std::string, std::unique_ptr<pugi::xml_document>> docs_;
    mutable std::map<std::string, std::string> errors_;
};

// Children of `node` with the local name `name`, whatever their prefix.
std::vector<pugi::xml_node> children_named(pugi::xml_node node, const char* name);
pugi::xml_node child_named(pugi::xml_node node, const char* name);
// The local part of a qualified name ("x:row" -> "row").
std::string local_name(const char* qualified);

}  // namespace hvac::testing_support
