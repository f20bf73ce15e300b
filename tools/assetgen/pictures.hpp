// Picture recipes: how an entry of assets/pictures/*.pics becomes a PNG.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "desc.hpp"

namespace assetgen {

struct PictureJob {
    Entry entry;
    int w = 0, h = 0;
    std::string recipe;
    std::string pressedPath;  // empty: no pressed variant
};

// Reads size and recipe from the entry; throws DescError with the entry's place on mistakes.
PictureJob pictureJob(const Entry& e);
std::vector<std::string> recipeNames();
// Draws the picture (and its pressed variant when asked) into the given files.
void renderPicture(const PictureJob& job, const std::filesystem::path& out, const std::filesystem::path& pressedOut);

}  // namespace assetgen
