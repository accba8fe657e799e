#include "io/util/Error.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace hvac {
namespace {

TEST(QuotedValues, LongValuesAreCutWithoutSplittingACharacter) {
    const std::string a59(59, 'a');
    const std::string a60(60, 'a');
    struct Case {
        std::string value;
        std::string shown;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"Lobby", "\"Lobby\""},
        {a60, "\"" + a60 + "\""},
        {a60 + "b", "\"" + a60 + "\u2026\" (61 characters)"},
        {std::string(100000, 'x'), "\"" + std::string(60, 'x') + "\u2026\" (100000 characters)"},
        // Characters, not bytes, are counted; a sequence is never split.
        {a59 + "\u20ac\u20ac", "\"" + a59 + "\u20ac\u2026\" (61 characters)"},
        {std::string(70, '\xc3') + "", "\"" + std::string(60, '\xc3') + "\u2026\" (70 characters)"},
        {a59 + "\xf0\x9f\x98\x80" + "zz", "\"" + a59 + "\xf0\x9f\x98\x80\u2026\" (62 characters)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quote_value(c.value), c.shown) << c.value.size();
        const std::string bare = c.shown.substr(1);
        EXPECT_EQ(shown_text(c.value), bare.substr(0, bare.find('"')) +
                                           bare.substr(bare.find('"') + 1))
            << c.value.size();
    }
}

// A capture sees the member errors made on its own thread while it lives, the
// innermost capture only, and none made on other threads.
TEST(MemberErrors, CaptureKeepsTheLastErrorOfItsOwnThread) {
    MemberError("Before", "not kept");
    MemberError::Capture outer;
    EXPECT_EQ(outer.member(), "");
    MemberError("Common.FileName", "must be a text");
    EXPECT_EQ(outer.member(), "Common.FileName");
    EXPECT_EQ(outer.reason(), "must be a text");
    {
        MemberError::Capture inner;
        MemberError("Rooms[2].Area", "must be a number");
        std::thread([] { MemberError("Elsewhere", "on another thread"); }).join();
        EXPECT_EQ(inner.member(), "Rooms[2].Area");
        EXPECT_EQ(outer.member(), "Common.FileName");
    }
    MemberError("", "the document is empty");
    EXPECT_EQ(outer.member(), "");
    EXPECT_EQ(outer.reason(), "the document is empty");
}

// Threads that make member errors, with and without a capture, end cleanly:
// what a thread keeps for them must not need freeing when it ends (on
// Windows the thread's storage is freed before such destructors run).
TEST(MemberErrors, ThreadsThatMadeThemEndCleanly) {
    const std::string long_reason(300, 'r');  // beyond any inline string buffer
    for (int round = 0; round < 3; ++round) {
        std::vector<std::string> seen(8);
        std::vector<std::thread> workers;
        for (std::size_t w = 0; w < seen.size(); ++w) {
            workers.emplace_back([&, w] {
                if (w % 2 == 0) {
                    MemberError::Capture capture;
                    for (int i = 0; i < 50; ++i) {
                        MemberError("Systems[" + std::to_string(i) + "]", long_reason);
                    }
                    seen[w] = capture.member();
                } else {
                    try {
                        throw MemberError("Systems[" + std::to_string(w) + "]", long_reason);
                    } catch (const MemberError& e) {
                        seen[w] = e.member();
                    }
                }
            });
        }
        for (std::thread& t : workers) t.join();
        for (std::size_t w = 0; w < seen.size(); ++w) {
            EXPECT_EQ(seen[w], "Systems[" + std::to_string(w % 2 == 0 ? 49 : w) + "]") << w;
        }
    }
}

}  // namespace
}  // namespace hvac
