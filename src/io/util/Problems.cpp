/*
 * Collects or throws what the checks before a run find, depending on the mode. A check's exception
 * reaches the private note functions, which reduce it to file, member and message. From there it
 * becomes a list entry, or a thrown Error when the mode stops at the first problem.
 */
#include "io/util/Problems.h"

#include "io/util/Paths.h"

namespace hvac {

namespace {
std::string text_of(const std::string& file, const std::string& member, const std::string& message) {
    // A folder given with a trailing separator is named whole.
    std::string name = file_name_of(file);
    if (name.empty()) name = shown_path(file);
    return name + ": " + (member.empty() ? message : member + ": " + message);
}
}  // namespace

void Problems::add(const std::string& file, std::string member, std::string message) {
    // The throw comes before the push, so in StopAtFirst mode the list stays empty.
    if (!listing()) throw Error(text_of(file, member, message));
    list_.push_back({file, std::move(member), std::move(message), false});
}

void Problems::warn(const std::string& file, std::string member, std::string message) {
    if (listing()) list_.push_back({file, std::move(member), std::move(message), true});
}

void Problems::note(const std::string& file, const Error& e) {
    const auto* member_error = dynamic_cast<const MemberError*>(&e);
    if (member_error) {
        add(file, member_error->member(), member_error->reason());
    } else {
        add(file, std::string(), e.what());
    }
}

void Problems::note_document(const std::string& file, const Error& e) {
    // The message starts with the file, which the list shows on its own.
    std::string message = e.what();
    // Only one prefix is removed: for "a.json: bad value" the name's 6 characters and the 2 of ":
    // " go, leaving "bad value".
    for (const std::string& named : {shown_path(file), file_name_of(file)}) {
        if (message.starts_with(named + ": ")) {
            message.erase(0, named.size() + 2);
            break;
        }
    }
    // Pushed without going through add, since check_document calls this only while listing.
    list_.push_back({file, std::string(), std::move(message), false});
}

bool Problems::empty() const {
    for (const Problem& p : list_) {
        if (!p.warning) return false;
    }
    return true;
}

ojson load_command_document(const std::string& path, DocumentKind kind) {
    ojson document = load_json_document(path);
    expect_document_kind(document, kind, path);
    return document;
}

void check_path_members(const ojson& document, DocumentKind kind, const std::string& file,
                        Problems& problems) {
    // Each member gets its own check, so one bad path does not hide the next when listing.
    for (const auto& found : document_schema(kind).formatted_members(document)) {
        problems.check(file, [&] { check_path_text(found.member); });
    }
}

}  // namespace hvac
