/*
 * Pushes XML text through an expat parser and passes the resulting events to a handler. feed() and
 * finish() both go through parse(); expat then calls the static functions in Callbacks with the
 * stream as user data, and these call the handler. A failure inside a callback waits in error_ or
 * refused_ until XML_Parse has returned, and parse() then throws it. Pieces must be fed in
 * document order, with finish() after the last one.
 */
#include "io/xlsx/XmlStream.h"

#include <expat.h>
#include <fmt/format.h>

#include <climits>
#include <new>

#include "io/util/Error.h"

namespace hvac::io {

namespace {

// Cuts up to the first colon, so "x:row" gives "row". The view points into the parser's own string
// and is good only during the callback.
std::string_view local(const char* name) {
    std::string_view n(name);
    const auto colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

XML_Parser as_parser(void* p) { return static_cast<XML_Parser>(p); }

}  // namespace

const char* XmlAttributes::get(std::string_view name) const {
    // Expat's array alternates names and values and ends with a null name. Attributes that differ
    // only in prefix look alike here, and the first one wins.
    for (const char** a = pairs_; a && a[0]; a += 2) {
        if (local(a[0]) == name) return a[1];
    }
    return nullptr;
}

// Exceptions must not cross the C parser: a handler's is kept and the parser
// stopped, and feed() throws it.
struct XmlStream::Callbacks {
    template <class F>
    static void guarded(void* user, F&& f) {
        auto& self = *static_cast<XmlStream*>(user);
        // Expat may still deliver an event after it is told to stop; skipping it keeps the first
        // exception and leaves the failed handler alone.
        if (self.error_) return;
        try {
            f(self);
        } catch (...) {
            self.error_ = std::current_exception();
            XML_StopParser(as_parser(self.parser_), XML_FALSE);
        }
    }
    static void start(void* user, const XML_Char* name, const XML_Char** attrs) {
        guarded(user, [&](XmlStream& s) { s.handler_.start(local(name), XmlAttributes(attrs)); });
    }
    static void end(void* user, const XML_Char* name) {
        guarded(user, [&](XmlStream& s) { s.handler_.end(local(name)); });
    }
    static void text(void* user, const XML_Char* data, int len) {
        guarded(user, [&](XmlStream& s) {
            s.handler_.text(std::string_view(data, static_cast<std::size_t>(len)));
        });
    }
    static void doctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        auto& self = *static_cast<XmlStream*>(user);
        self.refused_ = "a document type declaration, which workbook parts never hold";
        XML_StopParser(as_parser(self.parser_), XML_FALSE);
    }
};

XmlStream::XmlStream(XmlHandler& handler, std::function<void(const std::string&)> fail)
    : handler_(handler), fail_(std::move(fail)), parser_(XML_ParserCreate(nullptr)) {
    if (!parser_) throw std::bad_alloc();
    XML_Parser p = as_parser(parser_);
    XML_SetUserData(p, this);
    XML_SetElementHandler(p, Callbacks::start, Callbacks::end);
    XML_SetCharacterDataHandler(p, Callbacks::text);
    XML_SetStartDoctypeDeclHandler(p, Callbacks::doctype);
}

XmlStream::~XmlStream() { XML_ParserFree(as_parser(parser_)); }

void XmlStream::feed(std::string_view chunk) {
    // XML_Parse takes its length as an int. With a 32-bit int, 2,500,000,000 bytes go in as two
    // pieces of 1,073,741,823 and one of 352,516,354.
    while (chunk.size() > INT_MAX / 2) {
        parse(chunk.substr(0, INT_MAX / 2), false);
        chunk.remove_prefix(INT_MAX / 2);
    }
    parse(chunk, false);
}

// The empty last piece makes expat report elements left open or a document without any element.
void XmlStream::finish() { parse({}, true); }

void XmlStream::parse(std::string_view chunk, bool last) {
    XML_Parser p = as_parser(parser_);
    const XML_Status status =
        XML_Parse(p, chunk.data(), static_cast<int>(chunk.size()), last ? XML_TRUE : XML_FALSE);
    // Comes before the status check, because a stopped parser also reports an error, which would
    // hide the handler's own exception.
    if (error_) std::rethrow_exception(error_);
    std::string why;
    if (!refused_.empty()) {
        why = fmt::format("broken XML ({})", refused_);
    } else if (status != XML_STATUS_OK) {
        why = fmt::format("broken XML ({} at offset {})", XML_ErrorString(XML_GetErrorCode(p)),
                          XML_GetCurrentByteIndex(p));
    }
    if (why.empty()) return;
    // Expected to throw; the line after it covers a function that returns.
    fail_(why);
    throw Error(why);
}

}  // namespace hvac::io
