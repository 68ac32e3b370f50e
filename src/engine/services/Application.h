#pragma once
// The platform: system language, opening web pages, reachability.
#include <optional>
#include <string>

namespace engine {

enum class SystemLanguage {
    Unknown, English, Turkish, Russian, Chinese, ChineseSimplified, ChineseTraditional, Korean, Japanese,
    Portuguese, German, French, Spanish, Italian, Dutch, Polish, Arabic, Other
};

class Application {
public:
    // From LC_ALL, then LC_MESSAGES, then LANG ("tr_TR.UTF-8" → Turkish, "zh_TW" → ChineseTraditional).
    static SystemLanguage systemLanguage();
    static SystemLanguage ParseLocale(const std::string& locale);
    static void OverrideSystemLanguage(std::optional<SystemLanguage> lang);
    // "other" on this desktop.
    static std::string platform() { return "other"; }
    static bool internetReachable();
    // Opens an http or https address in the system browser, without a shell. False if refused.
    // The opener (xdg-open, found on PATH) is never waited for; the engine reaps it on a later frame.
    static bool OpenURL(const std::string& url);
    static bool IsOpenableUrl(const std::string& url);
};

}  // namespace engine
