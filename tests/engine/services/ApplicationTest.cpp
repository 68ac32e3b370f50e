#include <gtest/gtest.h>

#include "engine/services/Application.h"

using engine::Application;

TEST(Application, OnlyHttpAndHttpsAddressesAreOpened) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {"https://example.org/a;b&c", true},  // no shell: these are plain characters
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://exa mple.org", false},
        {"https://example.org/\n--flag", false},
        {"", false},
    };
    for (auto& c : cases) EXPECT_EQ(Application::IsOpenableUrl(c.url), c.ok) << c.url;
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
}
