#pragma once

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "io/util/DocumentSchemas.h"
#include "io/util/Error.h"
#include "io/util/Json.h"

namespace hvac {

// Something that keeps a document from running, or (a warning) that the run
// goes on without: in which file, at which member (its JSON path, empty when
// it concerns no member) and what.
struct Problem {
    std::string file;
    std::string member;
    std::string message;
    bool warning = false;
};

// Where the checks that come before a run's work put what they find. A run
// stops at the first problem: it is thrown as an Error "<file name>:
// <member>: <message>". `check` lists them all: each check that fails is
// noted and the next one runs. The same functions decide in both, so a run
// and `check` cannot disagree.
class Problems {
  public:
    enum class Mode { StopAtFirst, ListAll };
    explicit Problems(Mode mode) : mode_(mode) {}

    bool listing() const { return mode_ == Mode::ListAll; }

    void add(const std::string& file, std::string member, std::string message);
    // Something the run goes on without; only listed.
    void warn(const std::string& file, std::string member, std::string message);

    // Runs one check of `file`; returns whether it passed. An Error it throws
    // is a problem of that file (a MemberError keeps its member apart).
    template <class Check>
    bool check(const std::string& file, Check&& step) {
        try {
            step();
            return true;
        } catch (const Error& e) {
            note(file, e);
        } catch (const std::exception& e) {
            // A library's own failure: a run's command names it in its own way.
            if (!listing()) throw;
            add(file, std::string(), e.what());
        }
        return false;
    }

    // The same for a step whose Errors name the file themselves (reading the
    // document): a run passes them on unchanged.
    template <class Check>
    bool check_document(const std::string& file, Check&& step) {
        if (!listing()) {
            step();
            return true;
        }
        try {
            step();
            return true;
        } catch (const Error& e) {
            note_document(file, e);
        } catch (const std::exception& e) {
            add(file, std::string(), e.what());
        }
        return false;
    }

    bool empty() const;  // no problem but warnings
    const std::vector<Problem>& list() const { return list_; }

  private:
    void note(const std::string& file, const Error& e);
    void note_document(const std::string& file, const Error& e);

    Mode mode_;
    std::vector<Problem> list_;
};

// A command's input document, read: it must be a JSON object and no document
// of another command. Errors name the file.
ojson load_command_document(const std::string& path, DocumentKind kind);

// Every path member of `document` (the members its schema marks with a
// "format") must be free of control characters.
void check_path_members(const ojson& document, DocumentKind kind, const std::string& file,
                        Problems& problems);

}  // namespace hvac
