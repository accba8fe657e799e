#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

// An XML part read piece by piece (expat), for parts too large to hold as a
// document tree: the handler sees each element's start with its attributes,
// its text and its end. Names come without their namespace prefix. Document
// type declarations, and with them entity definitions, are refused.
namespace hvac::io {

class XmlAttributes {
  public:
    explicit XmlAttributes(const char** pairs) : pairs_(pairs) {}
    // The value of the attribute with this local name, or null.
    const char* get(std::string_view name) const;

  private:
    const char** pairs_;
};

class XmlHandler {
  public:
    virtual ~XmlHandler() = default;
    virtual void start(std::string_view name, const XmlAttributes& attrs) = 0;
    virtual void end(std::string_view name) = 0;
    // Text between tags, possibly in several pieces.
    virtual void text(std::string_view) {}
};

class XmlStream {
  public:
    // `fail` turns a description of broken XML into the Error to throw.
    XmlStream(XmlHandler& handler, std::function<void(const std::string&)> fail);
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    void feed(std::string_view chunk);
    // Checks that the document is complete.
    void finish();

  private:
    void parse(std::string_view chunk, bool last);

    struct Callbacks;
    XmlHandler& handler_;
    std::function<void(const std::string&)> fail_;
    void* parser_;
    std::exception_ptr error_;  // from a handler, carried past the C parser
    std::string refused_;
};

}  // namespace hvac::io
