#include "app/Check.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>

#include "app/CommandTable.h"
#include "exports/equipment_schedule/EquipmentList.h"
#include "exports/side/VORN.h"
#include "exports/side/ZynNetworkSheet.h"
#include "io/util/DocumentSchemas.h"
#include "io/util/Paths.h"
#include "platform/System.h"
#include "report/assembly/ReportInputs.h"
#include "settings/Config.h"

namespace hvac::app {

namespace {

std::string without_file(std::string text, const std::string& file) {
    for (const std::string& named : {shown_path(file), file_name_of(file)}) {
        if (!named.empty() && text.starts_with(named + ": ")) return text.substr(named.size() + 2);
    }
    return text;
}

// A failure the run reported as text, placed at its member when the text
// carries the member error it came from.
Problem placed(const std::string& file, const std::string& text, const MemberError::Capture& last) {
    std::string message = without_file(text, file);
    const std::string& member = last.member();
    const std::string& reason = last.reason();
    if (!member.empty()) {
        if (message == member + ": " + reason) return {file, member, reason, false};
        if (message.find(member + ": " + reason) != std::string::npos) return {file, member, message, false};
    }
    return {file, std::string(), message, false};
}

// The command itself, up to where it would write: what only its work finds.
// Returns whether it went through.
bool dry_run(const std::string& command, const std::string& path, std::vector<Problem>& problems) {
    const MainOperation* operation = find_command(command);
    if (!operation) return false;
    auto queue = std::make_shared<ProgressQueue>();
    cfg.Que = queue;
    cfg.dry_run = true;
    struct EndDryRun {
        ~EndDryRun() { cfg.dry_run = false; }
    } end_dry_run;
    MemberError::Capture last_member_error;
    (*operation)(path);
    bool finished = false;
    bool failed = false;
    for (const ProgressMessage& message : queue->drain()) {
        if (message.value == 100) finished = true;
        if (message.value != -1) continue;
        failed = true;
        Problem problem = placed(path, message.text, last_member_error);
        // A fault already listed (by the schema, or as a warning the run did
        // not go on from) is the run's failure, not a second problem.
        auto same = std::find_if(problems.begin(), problems.end(), [&](const Problem& p) {
            return p.file == problem.file && p.message == problem.message &&
                   (p.member == problem.member || problem.member.empty());
        });
        if (same != problems.end()) {
            same->warning = false;
        } else {
            problems.push_back(std::move(problem));
        }
    }
    if (!finished && !failed) problems.push_back({path, std::string(), "the run ended without finishing", false});
    return finished && !failed;
}

void add_schema_violations(DocumentKind kind, const std::string& file, const ojson& document,
                           std::vector<Problem>& problems) {
    for (auto& violation : document_schema(kind).validate(document)) {
        problems.push_back({file, std::move(violation.member), std::move(violation.message), false});
    }
}

bool any_error(const std::vector<Problem>& problems) {
    return std::any_of(problems.begin(), problems.end(), [](const Problem& p) { return !p.warning; });
}

}  // namespace

std::vector<Problem> check_input(const std::string& command, const std::string& path) {
    const std::optional<DocumentKind> kind = document_kind_of_command(command);
    if (!kind) throw Error("unknown command " + quote_value(command));
    // The commands print their trace lines while they check and run; what
    // `check` prints (a JSON list for the design tool) must stand alone.
    const platform::SilencedOutput quiet;
    std::vector<Problem> problems;
    Problems found(Problems::Mode::ListAll);
    if (*kind == DocumentKind::Network) {
        const auto inputs = ZynNetworkSheet::check_network_inputs(path, found);
        for (const auto& [file, document] : inputs.documents)
            add_schema_violations(*kind, file, document, problems);
    } else {
        ojson document;
        if (found.check_document(path, [&] { document = load_command_document(path, *kind); })) {
            add_schema_violations(*kind, path, document, problems);
            if (*kind == DocumentKind::Report) report::check_report_inputs(document, path, found);
            if (*kind == DocumentKind::Equipment) EquipmentList::check_schedule_inputs(document, path, found);
            if (*kind == DocumentKind::Vorn) VORN::check_order_inputs(document, path, found);
        }
    }
    problems.insert(problems.end(), found.list().begin(), found.list().end());
    // The folder's own problems first, then each file's, the schema's first.
    std::stable_sort(problems.begin(), problems.end(), [&](const Problem& a, const Problem& b) {
        return std::make_pair(a.file != path, a.file) < std::make_pair(b.file != path, b.file);
    });
    // The schema and a command's own check may find the same fault.
    std::vector<Problem> unique;
    for (Problem& p : problems) {
        const bool seen = std::any_of(unique.begin(), unique.end(), [&](const Problem& u) {
            return u.file == p.file && u.member == p.member && u.message == p.message;
        });
        if (!seen) unique.push_back(std::move(p));
    }
    // The command's own checks stop its run at their first problem. Past them
    // the run itself decides: what the schema finds that the run goes on
    // from is only a warning.
    if (!any_error(found.list()) && dry_run(command, path, unique)) {
        for (Problem& p : unique) p.warning = true;
    }
    return unique;
}

int print_check(const std::string& path, const std::vector<Problem>& problems, bool json,
                std::ostream& out) {
    const bool failed = any_error(problems);
    if (json) {
        ojson list = ojson::array();
        for (const Problem& p : problems) {
            list.push_back({{"file", p.file},
                            {"member", p.member.empty() ? ojson() : ojson(p.member)},
                            {"message", p.message},
                            {"severity", p.warning ? "warning" : "error"}});
        }
        // Texts from documents may hold bytes that are no UTF-8.
        out << list.dump(2, ' ', false, ojson::error_handler_t::replace) << '\n';
        return failed ? 1 : 0;
    }
    std::size_t errors = 0;
    for (const Problem& p : problems) {
        errors += !p.warning;
        out << p.file << ": " << (p.warning ? "warning: " : "")
            << (p.member.empty() ? std::string() : p.member + ": ") << p.message << '\n';
    }
    const std::size_t warnings = problems.size() - errors;
    if (failed) {
        out << path << ": " << errors << (errors == 1 ? " problem keeps" : " problems keep")
            << " it from running\n";
    } else {
        out << path << ": ready to run";
        if (warnings > 0) out << " (" << warnings << (warnings == 1 ? " warning" : " warnings") << ")";
        out << '\n';
    }
    return failed ? 1 : 0;
}

}  // namespace hvac::app
