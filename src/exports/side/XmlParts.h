#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>

// pugixml helpers for the parts of an .xlsx package. Elements are matched by
// local name, so parts written with a namespace prefix ("x:row") work too.
namespace hvac::side::xml {

std::string_view local_name(const pugi::xml_node& node);
pugi::xml_node child(const pugi::xml_node& parent, std::string_view local);
// A new element with the parent's namespace prefix, appended or put before `before`.
pugi::xml_node append_child(pugi::xml_node parent, std::string_view local);
pugi::xml_node insert_child_before(pugi::xml_node parent, std::string_view local,
                                   const pugi::xml_node& before);

// Parses a part, keeping its declaration and white space; errors name `where`.
std::unique_ptr<pugi::xml_document> parse(const std::string& text, const std::string& where);
std::string serialise(const pugi::xml_document& doc);

}  // namespace hvac::side::xml
