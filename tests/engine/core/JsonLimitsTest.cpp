/*
 * Checks the limits the engine puts on JSON: ParseJsonBounded takes text nested up to 64 levels
 * and gives an error for deeper or broken text, and Excerpt and ExcerptJson cut a value short
 * enough to quote in a message.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/JsonLimits.h"

using namespace engine;

TEST(JsonLimits, DeepNestingIsRefusedBeforeAnythingWalksIt) {
    struct Case {
        std::string text;
        bool ok;
        std::string error;
    };
    // Also unclosed, so the depth error must come before the parse error.
    const std::string deep(200000, '[');
    const Case cases[] = {
        {R"({"a": [1, {"b": 2}]})", true, ""},
        {std::string(64, '[') + std::string(64, ']'), true, ""},
        {std::string(65, '[') + std::string(65, ']'), false, "nested deeper than 64 levels"},
        {deep, false, "nested deeper than 64 levels"},
        {R"({"a": )", false, "parse error"},
        {"", false, "parse error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        std::string error;
        auto doc = ParseJsonBounded(c.text, &error);
        EXPECT_EQ(doc.has_value(), c.ok);
        if (!c.ok) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    // Containers count, values do not: outer array 1, inner 2, [1] 3.
    EXPECT_EQ(JsonDepth(Json::parse("[[[1]], {\"a\": {}}]")), 3);
    EXPECT_EQ(JsonDepth(Json(5)), 0);
}

TEST(JsonLimits, ExcerptsStayShortAndWholeCharacters) {
    const std::string big(1 << 20, 'x');
    EXPECT_LE(Excerpt(big).size(), 83u);
    EXPECT_EQ(Excerpt("short"), "short");
    // Cutting inside a three-byte character backs off to its start.
    std::string cjk;
    for (int i = 0; i < 40; ++i) cjk += "\xE6\x97\xA5";
    // 80 bytes hold 26 whole characters (78 bytes); the ellipsis adds three.
    const std::string cut = Excerpt(cjk, 80);
    EXPECT_EQ(cut, cjk.substr(0, 78) + "\xE2\x80\xA6");
    EXPECT_LE(ExcerptJson(Json(big)).size(), 83u);
    EXPECT_EQ(ExcerptJson(Json::parse(R"({"a":1})")), R"({"a":1})");
    Json deep = Json::array();
    Json* at = &deep;
    // Indexing a null turns it into an array, one level each pass.
    for (int i = 0; i < 100; ++i) at = &(*at)[0];
    EXPECT_EQ(ExcerptJson(deep), "(nested too deeply to show)");
}
