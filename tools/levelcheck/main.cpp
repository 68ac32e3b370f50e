// levelcheck PATH...: checks level files (a directory stands for the .json files in it, sorted) and
// prints one line per fault. Exit code 0 when every file is sound, 1 when any has a fault or a path
// does not exist, 2 when no path is given.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "LevelChecker.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    bool missing = false;
    for (int i = 1; i < argc; ++i) {
        const fs::path p(argv[i]);
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            std::vector<std::string> inDir;
            for (const auto& e : fs::directory_iterator(p, ec))
                if (e.is_regular_file() && e.path().extension() == ".json") inDir.push_back(e.path().string());
            std::sort(inDir.begin(), inDir.end());
            if (inDir.empty()) std::cout << p.string() << ": no level files (*.json) in this folder\n";
            files.insert(files.end(), inDir.begin(), inDir.end());
        } else if (fs::is_regular_file(p, ec)) {
            files.push_back(p.string());
        } else {
            std::cout << p.string() << ": no such file or folder\n";
            missing = true;
        }
    }
    if (files.empty()) {
        if (argc < 2) std::cerr << "usage: levelcheck PATH...  (level files or folders of them)\n";
        return missing ? 1 : 2;
    }
    int faults = 0;
    for (const auto& f : files) {
        for (const auto& line : LevelChecker::CheckFile(f)) {
            std::cout << line << "\n";
            ++faults;
        }
    }
    std::cout << files.size() << (files.size() == 1 ? " level" : " levels") << " checked, " << faults
              << (faults == 1 ? " fault" : " faults") << "\n";
    return faults > 0 || missing ? 1 : 0;
}
