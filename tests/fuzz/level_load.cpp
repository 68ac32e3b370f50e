// Level and scene files through the real loader: the text is read as a file on disk the way tools and
// tests load levels, built, copied the way the game instantiates it, and run for a few frames so
// that every component's Awake, Start and first steps see the hostile values.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::CleanSlate();
    {
        engine::LogCapture quiet;
        const auto file = fuzz::WriteScratch("level.json", fuzz::AsText(data, size));
        std::vector<std::string> errors;
        const std::vector<engine::Object*> roots = engine::Scene::LoadDiskFile(file, nullptr, errors);
        if (!errors.empty()) {
            // A refused file builds nothing at all.
            fuzz::Check(roots.empty() && engine::Engine::AllObjects().empty(), "a refused file left objects behind");
            for (const auto& e : errors) fuzz::Check(!e.empty(), "an empty error line");
        } else {
            if (!roots.empty()) engine::Instantiate(roots.front());
            for (int frame = 0; frame < 6; ++frame) engine::Engine::RunFrame(1.0f / 60);
        }
    }
    fuzz::CleanSlate();
    return 0;
}
