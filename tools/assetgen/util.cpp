// Implementation of the generator's small helpers.
#include "util.hpp"

#include <fcntl.h>
#include <fnmatch.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Gives the generator a running hash over strings and files, file output that appears under its
// final name by a rename, child processes started from an argument list, scratch folders and
// string splitting. Writers put data in a uniquely named sibling and rename it over the target;
// moveInto needs that detour only when a direct rename fails. The counter behind those names is
// the one piece of changing state the functions share, and it is atomic, so threads can write at
// the same time.
extern char** environ;

namespace assetgen {

Hash& Hash::add(std::string_view s) {
    for (unsigned char c : s) {
        h_ ^= c;
        h_ *= 1099511628211ull;
    }
    // Separate consecutive fields so that ("ab","c") and ("a","bc") differ.
    h_ ^= 0xff;
    // The multiplier matches the one in the loop, so the separator is mixed in like a data byte;
    // even an empty string changes the hash.
    h_ *= 1099511628211ull;
    return *this;
}

Hash& Hash::add(std::uint64_t v) { return add(std::to_string(v)); }

// Hashes the contents but not the path. A file that can't be opened adds a marker with its path
// instead, so the hash changes once the file appears.
Hash& Hash::addFile(const fs::path& p) {
    std::string data;
    if (readFileIfExists(p, data)) {
        add(data);
    } else {
        add("<missing>" + p.string());
    }
    return *this;
}

std::string Hash::hex() const {
    // Sixteen zero-padded digits plus the terminating NUL.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h_));
    return buf;
}

// Leaves out untouched when the file can't be opened.
bool readFileIfExists(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::string readFile(const fs::path& p) {
    std::string out;
    if (!readFileIfExists(p, out)) throw std::runtime_error("cannot read " + p.string());
    return out;
}

namespace {
std::atomic<unsigned> tempCounter{0};

// Staying in the target's folder keeps the later rename within one file system. The process id
// separates concurrent processes, the counter separates threads and repeated calls.
fs::path tempSibling(const fs::path& p) {
    return p.parent_path() /
           ("." + p.filename().string() + ".tmp" + std::to_string(::getpid()) + "_" +
            std::to_string(tempCounter.fetch_add(1)));
}
}  // namespace

void writeFileAtomic(const fs::path& p, std::string_view data) {
    // A bare file name has an empty parent, which create_directories would reject.
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    fs::path tmp = tempSibling(p);
    {
        // The inner block ends the stream's life, so its buffer is written out and the file closed
        // before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, p);
}

void moveInto(const fs::path& from, const fs::path& to) {
    if (to.has_parent_path()) fs::create_directories(to.parent_path());
    std::error_code ec;
    fs::rename(from, to, ec);
    // Every rename error leads here; if the cause was something else, such as a missing source,
    // the throwing copy reports it.
    if (ec) {
        // Different file systems: copy next to the target, then rename.
        fs::path tmp = tempSibling(to);
        fs::copy_file(from, tmp, fs::copy_options::overwrite_existing);
        fs::rename(tmp, to);
        fs::remove(from);
    }
}

void run(const std::vector<std::string>& argv) {
    if (argv.empty()) throw std::runtime_error("run: no program");
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawnp finds the end of the arguments by this null. The pointers refer to the strings
    // in argv, which outlive the call.
    args.push_back(nullptr);

    int errPipe[2];
    if (::pipe(errPipe) != 0) throw std::runtime_error("run: pipe failed");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child's standard error goes into the pipe, while its input and output are tied to
    // /dev/null, so it can't wait for a terminal.
    posix_spawn_file_actions_adddup2(&fa, errPipe[1], 2);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclose(&fa, errPipe[0]);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(errPipe[1]);
    // The parent has just closed its write end, otherwise read would never see the end of the
    // stream. Draining comes before waitpid because a child that fills the pipe blocks until
    // someone reads.
    std::string err;
    std::array<char, 4096> buf{};
    ssize_t n = 0;
    while ((n = ::read(errPipe[0], buf.data(), buf.size())) > 0) err.append(buf.data(), static_cast<size_t>(n));
    ::close(errPipe[0]);
    // Checked only now so that a failed start also closes both pipe ends.
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("run: waitpid failed");
    }
    // Death by a signal counts as failure, just like a non-zero exit code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string cmd;
        for (const auto& a : argv) cmd += (cmd.empty() ? "" : " ") + a;
        // Keeps the tail, where tools usually print the final error.
        if (err.size() > 2000) err = err.substr(err.size() - 2000);
        throw std::runtime_error("command failed: " + cmd + "\n" + err);
    }
}

TempDir::TempDir(std::string_view tag) {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/assetgen-" + std::string(tag) + "-XXXXXX";
    // mkdtemp overwrites the six X characters in place, so it needs a writable, NUL-terminated
    // buffer.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = buf.data();
}

TempDir::~TempDir() {
    // Removal errors go into ec and are dropped, since throwing from a destructor would end the
    // program.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

std::vector<std::string> splitWs(std::string_view s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            // Runs of whitespace give no empty items. The clear is needed because a moved-from
            // string has an unspecified value.
            if (!cur.empty()) out.push_back(std::move(cur)), cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

// Keeps empty fields, unlike splitWs: "a,,b" gives "a", "", "b", and an empty input gives one
// empty string.
std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(std::move(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(std::move(cur));
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool globMatch(std::string_view pattern, std::string_view text) {
    // With flags 0 a star also matches slashes and leading dots. The copies supply the NUL
    // terminators a string_view lacks.
    return ::fnmatch(std::string(pattern).c_str(), std::string(text).c_str(), 0) == 0;
}

std::string fmt(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace assetgen
