// Small helpers of the asset generator: hashing, files, running tools without a shell, temp folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

namespace fs = std::filesystem;

// 64-bit FNV-1a; used only to notice changed inputs, never for security.
class Hash {
public:
    Hash& add(std::string_view s);
    Hash& add(std::uint64_t v);
    Hash& addFile(const fs::path& p);
    std::uint64_t value() const { return h_; }
    std::string hex() const;

private:
    std::uint64_t h_ = 1469598103934665603ull;
};

std::string readFile(const fs::path& p);
bool readFileIfExists(const fs::path& p, std::string& out);
// Writes through a temporary file and a rename, so a half-written output never stays.
void writeFileAtomic(const fs::path& p, std::string_view data);
// Moves a finished temporary file into place, creating the folder.
void moveInto(const fs::path& from, const fs::path& to);

// Runs a program with the given arguments (no shell, no quoting issues). Throws on failure,
// with the program's standard error in the message.
void run(const std::vector<std::string>& argv);

// A private temporary folder removed when the object goes.
class TempDir {
public:
    explicit TempDir(std::string_view tag);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path file(std::string_view name) const { return path_ / std::string(name); }

private:
    fs::path path_;
};

std::string trim(std::string_view s);
std::vector<std::string> splitWs(std::string_view s);
std::vector<std::string> split(std::string_view s, char sep);
std::string lower(std::string_view s);
bool globMatch(std::string_view pattern, std::string_view text);

// Formats a number with fixed decimals and no locale surprises.
std::string fmt(double v, int decimals = 4);

}  // namespace assetgen
