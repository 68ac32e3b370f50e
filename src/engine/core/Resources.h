#pragma once
// Assets by name: finds and reads files under the assets folder, refusing paths that leave it.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Resources loaded by name from the assets folder.
class Resources {
public:
    static void SetRoot(const std::filesystem::path& assetsDir);
    static const std::filesystem::path& Root();
    // Path of an asset relative to the root; refuses absolute paths and "..".
    static std::optional<std::filesystem::path> Resolve(const std::string& relative);
    // Reads a whole text file; nullopt if missing or unreadable.
    static std::optional<std::string> ReadText(const std::string& relative);
    // The asset path ("levels/map01.json") of a file on disk that lies under the root; nullopt otherwise.
    static std::optional<std::string> AssetPathOf(const std::filesystem::path& file);
    // Text resource by name (e.g. "LangTexts" → text/LangTexts.xml or text/LangTexts.txt).
    static std::optional<std::string> LoadTextResource(const std::string& name);
};

}  // namespace engine
