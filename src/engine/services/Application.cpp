/*
 * Answers questions about the host system and opens web addresses in the user's browser. The
 * language comes from an override if set, otherwise from the locale variables by way of
 * ParseLocale. OpenURL checks the address, starts xdg-open as a child process and records its pid;
 * a system in the Input phase then collects finished children so that they do not remain as
 * zombies.
 */
#include "engine/services/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

extern char** environ;

namespace engine {

namespace {
std::optional<SystemLanguage> overrideLang;

// Openers not yet reaped. Only these pids are waited for, so children started elsewhere keep their status.
std::vector<pid_t> openers;
bool reaperInstalled = false;

void ReapOpeners() {
    std::erase_if(openers, [](pid_t pid) {
        int status = 0;
        pid_t r;
        do r = waitpid(pid, &status, WNOHANG);
        while (r < 0 && errno == EINTR);
        // Still running gives 0; gone (reaped or not ours any more) gives the pid or an error.
        return r != 0;
    });
}

// A browser may outlive the call by minutes, so the reaping is polled each frame, never waited for.
void EnsureReaper() {
    // The static initialiser installs the reset hook once. The hook clears the flag and, if
    // openers are still running, registers the reaper again so that they are still collected.
    static const bool hooked = (Engine::OnReset([] {
                                    reaperInstalled = false;
                                    ReapOpeners();
                                    if (!openers.empty()) EnsureReaper();
                                }),
                                true);
    (void)hooked;
    if (reaperInstalled) return;
    reaperInstalled = true;
    Engine::AddSystem(Phase::Input, [](float) {
        if (!openers.empty()) ReapOpeners();
    });
}
}  // namespace

// For "zh_TW.UTF-8" the language is "zh" and the region "TW", giving traditional Chinese. Without
// a suffix the length passed to substr is huge and is cut at the end of the text. Only Chinese
// looks at the region, and its case matters.
SystemLanguage Application::ParseLocale(const std::string& locale) {
    if (locale.empty() || locale == "C" || locale == "POSIX") return SystemLanguage::English;
    std::string lang = locale.substr(0, locale.find_first_of("_.@-"));
    std::string region;
    auto us = locale.find_first_of("_-");
    if (us != std::string::npos) region = locale.substr(us + 1, locale.find_first_of(".@", us) - us - 1);
    for (auto& c : lang) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lang == "en") return SystemLanguage::English;
    if (lang == "tr") return SystemLanguage::Turkish;
    if (lang == "ru") return SystemLanguage::Russian;
    if (lang == "zh") {
        if (region == "TW" || region == "HK" || region == "MO" || region == "Hant") return SystemLanguage::ChineseTraditional;
        if (region == "CN" || region == "SG" || region == "Hans") return SystemLanguage::ChineseSimplified;
        return SystemLanguage::Chinese;
    }
    if (lang == "ko") return SystemLanguage::Korean;
    if (lang == "ja") return SystemLanguage::Japanese;
    if (lang == "pt") return SystemLanguage::Portuguese;
    if (lang == "de") return SystemLanguage::German;
    if (lang == "fr") return SystemLanguage::French;
    if (lang == "es") return SystemLanguage::Spanish;
    if (lang == "it") return SystemLanguage::Italian;
    if (lang == "nl") return SystemLanguage::Dutch;
    if (lang == "pl") return SystemLanguage::Polish;
    if (lang == "ar") return SystemLanguage::Arabic;
    return SystemLanguage::Other;
}

SystemLanguage Application::systemLanguage() {
    if (overrideLang) return *overrideLang;
    // The first variable that is set and not empty decides, in the usual POSIX order of
    // precedence.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return ParseLocale(v);
    }
    return SystemLanguage::English;
}

void Application::OverrideSystemLanguage(std::optional<SystemLanguage> lang) { overrideLang = lang; }

bool Application::internetReachable() { return true; }

bool Application::IsOpenableUrl(const std::string& url) {
    auto ok = [&](const std::string& p) { return url.size() > p.size() && url.compare(0, p.size(), p) == 0; };
    if (!ok("http://") && !ok("https://")) return false;
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f) return false;
    return true;
}

// True means that xdg-open was started, not that a page was shown.
bool Application::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("not opening '" + Excerpt(url) + "': only http and https addresses are opened");
        return false;
    }
    // An argument vector and no shell: the address cannot become a command.
    std::vector<char*> argv = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid;
    // The error comes back as the return value, and the pid is meaningful only when that is 0, so
    // it is stored after the check.
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ);
    ReapOpeners();
    if (rc != 0) {
        Log::Warning("could not start xdg-open to open " + Excerpt(url));
        return false;
    }
    openers.push_back(pid);
    EnsureReaper();
    return true;
}

}  // namespace engine
