/*
 * Maps asset names to files under one process-wide root folder and back, and reads them whole,
 * giving nullopt on failure.
 */
#include "engine/core/Resources.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {
std::filesystem::path& root() {
    static std::filesystem::path r = std::filesystem::path(LEAPWAY_SOURCE_DIR) / "assets";
    return r;
}
}  // namespace

void Resources::SetRoot(const std::filesystem::path& dir) { root() = dir; }
const std::filesystem::path& Resources::Root() { return root(); }

std::optional<std::filesystem::path> Resources::Resolve(const std::string& relative) {
    std::filesystem::path p(relative);
    if (p.is_absolute()) return std::nullopt;
    // Compares whole path parts: "a/../b" is refused, while "a..b" passes.
    for (auto& part : p)
        if (part == "..") return std::nullopt;
    return root() / p;
}

std::optional<std::string> Resources::ReadText(const std::string& relative) {
    auto p = Resolve(relative);
    if (!p) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*p, ec)) return std::nullopt;
    // Binary mode keeps line ends as they are in the file.
    std::ifstream in(*p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<std::string> Resources::AssetPathOf(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path abs = fs::absolute(file, ec).lexically_normal();
    // Both paths are made absolute and normalised first, as the comparison works on their text.
    const fs::path rel = abs.lexically_relative(fs::absolute(root(), ec).lexically_normal());
    if (rel.empty() || rel.native().rfind("..", 0) == 0 || !fs::is_regular_file(abs, ec)) return std::nullopt;
    return rel.generic_string();
}

std::optional<std::string> Resources::LoadTextResource(const std::string& name) {
    // The first readable file wins, so an .xml hides a .txt of the same name. The empty suffix
    // serves names that carry their own extension.
    for (const char* ext : {".xml", ".txt", ".json", ""}) {
        auto t = ReadText("text/" + name + ext);
        if (t) return t;
    }
    return std::nullopt;
}

}  // namespace engine
