#include "io/util/Json.h"

#include <gtest/gtest.h>

#include "io/util/Error.h"

namespace hvac {
namespace {

std::string error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

TEST(JsonRef, ErrorsNameTheJsonPath) {
    ojson doc = ojson::parse(R"({"VeltoZ": {"System": [{"Summary": {}}, {"Summary": {"ODU": 3}}]}})");
    JsonRef root(doc);
    EXPECT_EQ(error_of([&] { root["VeltoZ"]["System"][1]["Summary"]["ODU1"]; }),
              "VeltoZ.System[1].Summary: missing key \"ODU1\"");
    EXPECT_EQ(error_of([&] { root["VeltoZ"]["System"][1]["Summary"]["ODU"].str(); }),
              "VeltoZ.System[1].Summary.ODU: expected a string, found number");
    EXPECT_EQ(error_of([&] { root["VeltoZ"]["System"][5]; }),
              "VeltoZ.System: missing entry [5] (the list has 2)");
    EXPECT_EQ(error_of([&] { root["VeltoZ"]["x"]; }), "VeltoZ: missing key \"x\"");
    EXPECT_EQ(root["VeltoZ"]["System"][1]["Summary"]["ODU"].integer(), 3);
    ojson big = ojson::parse(R"({"n": 1e300, "h": 2.5})");
    EXPECT_EQ(error_of([&] { JsonRef(big)["n"].integer(); }), "n: expected a whole number, found number");
    EXPECT_EQ(error_of([&] { JsonRef(big)["h"].integer(); }), "h: expected a whole number, found number");
}

}  // namespace
}  // namespace hvac
