// Where the tests find the generator, the asset sources and the generated resource folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "desc.hpp"
#include "util.hpp"

namespace assettest {

namespace fs = std::filesystem;

inline fs::path srcDir() { return ASSETS_SRC_DIR; }
inline fs::path outDir() { return ASSETS_OUT_DIR; }
inline fs::path screensDir() { return SCREENS_DIR; }
inline std::string generator() { return ASSETGEN_EXE; }

// Every entry of the description files with the given extension in assets/<folder>.
inline std::vector<assetgen::Entry> entries(const std::string& folder, const std::string& ext) {
    std::vector<assetgen::Entry> out;
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(srcDir() / folder))
        if (e.path().extension() == ext) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        auto es = assetgen::parseDescriptionFile(f);
        out.insert(out.end(), es.begin(), es.end());
    }
    return out;
}

}  // namespace assettest
