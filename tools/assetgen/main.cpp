// assetgen: makes the resource folder (pictures, sounds, narration, word recordings, video,
// fonts, data files) from the descriptions under assets/. Only outputs whose inputs changed
// are made again: each output has a key file in the cache folder.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "data.hpp"
#include "desc.hpp"
#include "draw.hpp"
#include "pictures.hpp"
#include "sound.hpp"
#include "speech.hpp"
#include "util.hpp"
#include "video.hpp"

using namespace assetgen;

namespace {

// One unit of work in the plan. Plan fills these in without making anything, runAll compares key
// with the key file of each output, and worker threads call make only for jobs that are out of
// date. Outputs belong together: if one of them is missing or stale, the whole job runs again.
struct Job {
    std::string kind;
    std::string what;                  // where it was described, for messages
    std::vector<std::string> outputs;  // paths relative to the resource folder
    // Must cover everything that affects the outputs. An input left out of it could change without
    // the job being run again.
    std::string key;
    int weight = 1;                    // long jobs first
    // Receives one temporary path per entry of outputs, in the same order, so tmp[k] later becomes
    // outputs[k]. It runs on a worker thread after planning has ended, which is why the lambdas
    // capture their data by value.
    std::function<void(const std::vector<fs::path>& tmpOutputs)> make;
};

// Command line settings. An empty stamp means no stamp file, an empty only list selects every job,
// and jobs = 0 means one thread per hardware thread.
struct Options {
    fs::path src, out, cache, stamp;
    std::vector<std::string> only;
    unsigned jobs = 0;
    bool list = false, quiet = false;
};

void usage() {
    std::cerr << "usage: assetgen --src ASSETS_DIR --out RESOURCE_DIR [--cache DIR] [--stamp FILE]\n"
                 "                [--only GLOB]... [--jobs N] [--list] [--quiet]\n";
}

// Lists the regular files directly inside dir, without going into subfolders. A missing folder
// gives an empty list, so each description folder is optional.
std::vector<fs::path> filesIn(const fs::path& dir, const std::string& ext) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
    // Directory iteration has no fixed order. Sorting makes the plan repeatable, and verses()
    // depends on it because the first file that names a word wins.
    std::sort(out.begin(), out.end());
    return out;
}

// Like filesIn, but goes down into subfolders and takes any extension. Files whose own name starts
// with a dot are skipped.
std::vector<fs::path> treeFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.') out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Hashes the running program through Linux's /proc/self/exe. Since this goes into every key, a
// rebuilt tool with different bytes makes all outputs stale, which covers changes in the rendering
// code.
std::string selfHash() {
    Hash h;
    h.addFile("/proc/self/exe");
    return h.hex();
}

// Turns the description folders into the job list. It keeps a reference to the options, so they
// must outlive it, and collect() has to run once before jobs() or warnings() is read.
class Plan {
public:
    Plan(const Options& o) : opt_(o), base_(selfHash()) {}

    void collect() {
        // Must come first: it registers the fonts and sets fontsKey_, which pictures() and
        // videos() mix into their keys. Run later, those keys would not change when a font does.
        fonts();
        pictures();
        sounds();
        verses();
        videos();
        dictionaries();
        copies();
        checkDuplicates();
    }

    const std::vector<Job>& jobs() const { return jobs_; }
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    const Options& opt_;
    std::string base_;
    // Hash of the font names and font file contents, set by fonts().
    std::string fontsKey_;
    std::vector<Job> jobs_;
    std::vector<std::string> warnings_;

    // Builds a job key from the program hash, the job kind and the job's own inputs. The output
    // path is not part of it, as each output has its own key file.
    std::string key(const std::string& kind, const std::string& body) const {
        Hash h;
        h.add(base_).add(kind).add(body);
        return h.hex();
    }

    void add(Job j) { jobs_.push_back(std::move(j)); }

    void fonts() {
        fs::path f = opt_.src / "fonts" / "fonts.txt";
        std::string text = readFile(f);
        auto list = parseFonts(text, "fonts/fonts.txt", {"/usr/share/fonts", "/usr/local/share/fonts"});
        Hash fh;
        for (auto& e : list) {
            Fonts::registerFont(e.name, e.source);
            // The file's contents are hashed as well as its name, so replacing a font under the
            // same name still changes the key.
            fh.add(e.name).addFile(e.source);
        }
        fontsKey_ = fh.hex();
        Job j;
        j.kind = "fonts";
        j.what = "fonts/fonts.txt";
        std::set<std::string> files;
        // Several font names may share one file, which is then listed once. With entries A and B
        // both using x.ttf and C using y.ttf, the outputs are fonts/x.ttf, fonts/y.ttf and
        // fonts/fontmap.txt.
        for (auto& e : list)
            if (files.insert(e.file).second) j.outputs.push_back("fonts/" + e.file);
        j.outputs.push_back("fonts/fontmap.txt");
        j.key = key("fonts", text + fontsKey_);
        // Repeats the duplicate test used for the outputs, in the same list order, so that i steps
        // through the matching temporary paths. In the example above x.ttf goes to tmp[0] and
        // y.ttf to tmp[1], while the map still gets three lines. Change both loops together.
        j.make = [list](const std::vector<fs::path>& tmp) {
            std::set<std::string> done;
            size_t i = 0;
            std::string map;
            for (auto& e : list) {
                if (done.insert(e.file).second) fs::copy_file(e.source, tmp[i++], fs::copy_options::overwrite_existing);
                map += e.name + "=" + e.file + "\n";
            }
            // The map was added to the outputs last, so its temporary path is the last one.
            writeFileAtomic(tmp.back(), map);
        };
        add(std::move(j));
    }

    void pictures() {
        for (auto& file : filesIn(opt_.src / "pictures", ".pics")) {
            for (auto& e : parseDescriptionFile(file)) {
                PictureJob pj = pictureJob(e);
                Job j;
                j.kind = "picture";
                j.what = e.where();
                j.outputs.push_back(e.path);
                // The pressed picture is an optional second output. The lambda below tells the two
                // cases apart by the number of temporary paths and passes an empty path when there
                // is none.
                if (!pj.pressedPath.empty()) j.outputs.push_back(pj.pressedPath);
                // Includes the fonts, so a font change remakes every picture, whether or not it
                // contains text.
                j.key = key("picture", e.canonical() + fontsKey_);
                // Grows with the area: 1024 by 768 is 786432 pixels, which gives 1 + 3 = 4.
                j.weight = 1 + pj.w * pj.h / 200000;
                j.make = [pj](const std::vector<fs::path>& tmp) {
                    renderPicture(pj, tmp[0], tmp.size() > 1 ? tmp[1] : fs::path());
                };
                add(std::move(j));
            }
        }
    }

    void sounds() {
        for (auto& file : filesIn(opt_.src / "sounds", ".sounds")) {
            for (auto& e : parseDescriptionFile(file)) {
                // Checked while planning, so a bad description stops the run before any job
                // starts.
                validateSound(e);
                Job j;
                j.kind = "sound";
                j.what = e.where();
                j.outputs.push_back(e.path);
                j.key = key("sound", e.canonical());
                // Looping sounds are ranked as much longer work than others, ahead of narrations
                // at 30 but behind videos at 100.
                j.weight = e.head.get("loop") == "yes" ? 40 : 4;
                j.make = [e](const std::vector<fs::path>& tmp) { renderSound(e, tmp[0]); };
                add(std::move(j));
            }
        }
    }

    void verses() {
        // Collected over all files before any word job is made, because several verses of a story
        // can use the same word but its recording may have only one job.
        std::map<std::string, std::pair<std::string, Voice>> words;  // output path -> spoken text, voice
        std::map<std::string, std::string> firstSeen;
        for (auto& file : filesIn(opt_.src / "verses", ".txt")) {
            std::string text = readFile(file);
            std::string name = "verses/" + file.filename().string();
            if (file.filename() == "words.txt") {
                // Extra word recordings that code plays by a fixed name: "story N" then words.
                int story = 3;
                for (auto& l : split(text, '\n')) {
                    // Drops a comment from '#' to the end of the line. Without a '#', find returns
                    // npos and substr keeps the whole line.
                    auto t = trim(l.substr(0, l.find('#')));
                    if (t.empty()) continue;
                    auto ws = splitWs(t);
                    // A line of exactly two words starting with "story" sets the folder for the
                    // lines after it, and the second word must start with a number. Any other line
                    // is a list of words, even if "story" is its first word.
                    if (ws[0] == "story" && ws.size() == 2) {
                        story = std::stoi(ws[1]);
                        continue;
                    }
                    for (auto& w : ws) {
                        // The cleaned form names the file, while the word as written is what gets
                        // spoken. The check below keeps unsuitable names out of the output path.
                        std::string c = cleanWord(w);
                        if (!safeWordName(c)) throw DescError(name + ": '" + w + "' is not a plain word");
                        std::string out = "audio/story" + std::to_string(story) + "read/" + c + ".ogg";
                        // emplace leaves an existing entry alone, so a word already taken from a
                        // verse file that sorts before words.txt keeps that verse's voice.
                        // Otherwise the default voice is used.
                        words.emplace(out, std::make_pair(w, Voice{}));
                    }
                }
                continue;
            }
            Verse v = parseVerse(text, name);
            Job j;
            j.kind = "narration";
            j.what = name;
            j.outputs.push_back(v.narration);
            // The key covers the whole text of the verse file, so any edit to it, even one that is
            // not spoken, remakes the narration.
            j.key = key("narration", text);
            j.weight = 30;
            j.make = [v](const std::vector<fs::path>& tmp) {
                int rate = 0;
                auto pcm = renderNarration(v, rate);
                TempDir td("narration");
                writeWav(td.file("n.wav"), pcm, rate);
                // -R makes sox use the same random numbers on each run, so equal input gives
                // repeatable output. The result is 44100 Hz mono, and sox takes the format from
                // the extension of the temporary path.
                run({"sox", "-R", td.file("n.wav").string(), "-r", "44100", "-c", "1", "-C", "5", tmp[0].string()});
            };
            add(std::move(j));
            for (auto& w : v.spokenWords()) {
                std::string out = "audio/story" + std::to_string(v.story) + "read/" + cleanWord(w) + ".ogg";
                // The first verse that uses a word decides how it is spoken.
                if (words.emplace(out, std::make_pair(v.spoken(w), v.voice)).second) firstSeen[out] = name;
            }
        }
        for (auto& [out, sv] : words) {
            Job j;
            j.kind = "word";
            // Only verse files fill firstSeen, so a word without an entry there came from
            // words.txt.
            j.what = firstSeen.count(out) ? firstSeen[out] : "verses/words.txt";
            j.outputs.push_back(out);
            std::string spoken = sv.first;
            // Removes each "//b" mark before the text goes into the key and to the speech code, so
            // "x//by" becomes "xy". Adding or removing a mark therefore does not remake the word.
            for (size_t p; (p = spoken.find("//b")) != std::string::npos;) spoken.erase(p, 3);
            Voice voice = sv.second;
            // Lists the voice settings one by one. A new setting that changes the sound has to be
            // added here too, or existing recordings would count as up to date.
            j.key = key("word", spoken + "|" + voice.name + "|" + std::to_string(voice.rate) + "|" +
                                    std::to_string(voice.pitch) + "|" + std::to_string(voice.range));
            j.weight = 3;
            j.make = [spoken, voice](const std::vector<fs::path>& tmp) {
                int rate = 0;
                auto pcm = renderWord(spoken, voice, rate);
                TempDir td("word");
                writeWav(td.file("w.wav"), pcm, rate);
                run({"sox", "-R", td.file("w.wav").string(), "-r", "44100", "-c", "1", "-C", "5", tmp[0].string()});
            };
            add(std::move(j));
        }
    }

    void videos() {
        for (auto& file : filesIn(opt_.src / "video", ".video")) {
            for (auto& e : parseDescriptionFile(file)) {
                validateVideo(e);
                Job j;
                j.kind = "video";
                j.what = e.where();
                j.outputs.push_back(e.path);
                j.key = key("video", e.canonical() + fontsKey_);
                j.weight = 100;
                j.make = [e](const std::vector<fs::path>& tmp) { renderVideo(e, tmp[0]); };
                add(std::move(j));
            }
        }
    }

    void dictionaries() {
        // Every word of every verse should have an explanation; missing ones are reported.
        std::map<int, std::set<std::string>> verseWords;
        // Reads the verses again to gather the cleaned words per story. words.txt is left out, so
        // its extra words need no explanation.
        for (auto& file : filesIn(opt_.src / "verses", ".txt")) {
            if (file.filename() == "words.txt") continue;
            Verse v = parseVerseFile(file);
            for (auto& w : v.spokenWords()) verseWords[v.story].insert(cleanWord(w));
        }
        for (auto& file : filesIn(opt_.src / "dictionary", ".txt")) {
            std::string stem = file.stem().string();
            // rfind with position 0 tests for a prefix. For story3.txt the stem is "story3", and
            // substr(5) leaves "3" as the story number.
            if (stem.rfind("story", 0) != 0) throw DescError("dictionary/" + file.filename().string() +
                                                             ": name dictionary files storyN.txt");
            int story = std::stoi(stem.substr(5));
            std::string text = readFile(file);
            std::string name = "dictionary/" + file.filename().string();
            auto entries = parseDictionary(text, name);
            std::set<std::string> keys;
            for (auto& e : entries) keys.insert(e.key);
            // A story without verses gets an empty set here and so produces no warnings. A missing
            // explanation is only a warning and does not stop the run.
            for (auto& w : verseWords[story])
                if (!keys.count(w)) warnings_.push_back(name + ": no explanation for the verse word '" + w + "'");
            Job j;
            j.kind = "dictionary";
            j.what = name;
            std::string folder = "data" + std::to_string(story) + "/";
            j.outputs = {folder + "popupDictionaryKeyValue.txt", folder + "popupDictionaryDescription.txt"};
            j.key = key("dictionary", text);
            j.make = [entries, name](const std::vector<fs::path>& tmp) {
                auto [k, d] = dictionaryFiles(entries, name);
                writeFileAtomic(tmp[0], k);
                writeFileAtomic(tmp[1], d);
            };
            add(std::move(j));
        }
    }

    // Plans a plain copy of one file. The key comes from the contents, so a new file time alone
    // does not cause a copy.
    void copyJob(const fs::path& from, const std::string& to) {
        Job j;
        j.kind = "copy";
        j.what = fs::relative(from, opt_.src).string();
        j.outputs.push_back(to);
        Hash h;
        h.addFile(from);
        j.key = key("copy", h.hex());
        j.make = [from](const std::vector<fs::path>& tmp) {
            fs::copy_file(from, tmp[0], fs::copy_options::overwrite_existing);
        };
        add(std::move(j));
    }

    void copies() {
        std::error_code ec;
        std::vector<fs::path> dataDirs;
        // Takes each folder directly under the source whose name starts with "data".
        for (auto& e : fs::directory_iterator(opt_.src))
            if (e.is_directory() && e.path().filename().string().rfind("data", 0) == 0) dataDirs.push_back(e.path());
        std::sort(dataDirs.begin(), dataDirs.end());
        // Files from the data folders keep that folder in their path, so data3/a.txt stays
        // data3/a.txt. Files under files/ lose the first folder, so files/x/a.txt becomes x/a.txt.
        for (auto& d : dataDirs)
            for (auto& f : treeFiles(d)) copyJob(f, fs::relative(f, opt_.src).string());
        for (auto& f : treeFiles(opt_.src / "files")) copyJob(f, fs::relative(f, opt_.src / "files").string());
        if (fs::exists(opt_.src / "settings.ini", ec)) copyJob(opt_.src / "settings.ini", "settings.ini");
    }

    // Stops the plan if two outputs share a path. Jobs run in parallel, so such a pair would
    // overwrite each other's file and key in no fixed order. It must run after all other steps,
    // for example to catch a copied file under data3/ with the name of a generated dictionary
    // file.
    void checkDuplicates() {
        std::map<std::string, std::string> owner;
        for (auto& j : jobs_)
            for (auto& o : j.outputs) {
                auto [it, fresh] = owner.emplace(o, j.what);
                if (!fresh) throw DescError(j.what + ": " + o + " is already made by " + it->second);
            }
    }
};

// Mirrors the resource folder inside the cache: the key of audio/a.ogg is keys/audio/a.ogg.key.
fs::path keyFile(const Options& o, const std::string& out) { return o.cache / "keys" / (out + ".key"); }

// True only if every output exists and its stored key equals the planned one. The contents of the
// output are not looked at, so a file edited by hand still counts as up to date.
bool upToDate(const Options& o, const Job& j) {
    for (auto& out : j.outputs) {
        std::string k;
        std::error_code ec;
        if (!fs::exists(o.out / out, ec)) return false;
        if (!readFileIfExists(keyFile(o, out), k) || k != j.key) return false;
    }
    return true;
}

// Plans everything, picks the stale jobs, runs them on threads, and then tidies up and reports.
// Returns 0 on success and 1 if any job failed. Errors in the descriptions are thrown from
// collect() and reach main.
int runAll(const Options& o) {
    Plan plan(o);
    plan.collect();
    // These pointers refer to elements of the plan's vector, so the plan must stay alive and gain
    // no more jobs while they are in use.
    std::vector<const Job*> selected;
    for (auto& j : plan.jobs()) {
        bool take = o.only.empty();
        // One matching output selects the whole job, so asking for a pressed picture also makes
        // the normal one.
        for (auto& g : o.only)
            for (auto& out : j.outputs) take = take || globMatch(g, out);
        if (take) selected.push_back(&j);
    }
    if (o.list) {
        for (auto* j : selected)
            for (auto& out : j->outputs) std::cout << out << "\n";
        return 0;
    }
    for (auto& w : plan.warnings()) std::cerr << "assetgen: warning: " << w << "\n";
    std::vector<const Job*> todo;
    for (auto* j : selected)
        if (!upToDate(o, *j)) todo.push_back(j);
    // Starting heavy jobs first avoids one long video running alone at the end while the other
    // threads are idle. The stable sort keeps plan order among equal weights.
    std::stable_sort(todo.begin(), todo.end(), [](const Job* a, const Job* b) { return a->weight > b->weight; });

    // Guards the error list and the progress lines written by the workers. The counters are atomic
    // and need no lock.
    std::mutex m;
    std::vector<std::string> errors;
    std::atomic<size_t> next{0};
    std::atomic<size_t> made{0};
    auto worker = [&] {
        for (;;) {
            // Each fetch_add gives out a different index, so no two workers take the same job. A
            // worker ends when the index passes the end of the list.
            size_t i = next.fetch_add(1);
            if (i >= todo.size()) return;
            const Job& j = *todo[i];
            std::vector<fs::path> tmp;
            try {
                for (auto& out : j.outputs) {
                    fs::path final = o.out / out;
                    fs::create_directories(final.parent_path());
                    // The temporary file sits in the target folder, which keeps the final move
                    // within one folder. The job index separates jobs working there at the same
                    // time, and the real name at the end keeps the extension for tools that choose
                    // the format by it.
                    tmp.push_back(final.parent_path() / (".tmp-" + std::to_string(i) + "-" + final.filename().string()));
                }
                j.make(tmp);
                for (size_t k = 0; k < tmp.size(); ++k) {
                    // The file is moved before its key is written. If the run stops between the
                    // two, the old or missing key makes the job run again, whereas the reverse
                    // order could mark an old file as current.
                    moveInto(tmp[k], o.out / j.outputs[k]);
                    writeFileAtomic(keyFile(o, j.outputs[k]), j.key);
                }
                ++made;
                if (!o.quiet) {
                    std::lock_guard<std::mutex> lock(m);
                    std::cout << "assetgen: made " << j.outputs[0] << (j.outputs.size() > 1 ? " (+more)" : "") << "\n";
                }
            } catch (const std::exception& ex) {
                // A failed job removes its temporary files and records the error, and the worker
                // then goes on with the next job. Paths already moved no longer exist, and the
                // error code form of remove does not throw for them.
                for (auto& t : tmp) {
                    std::error_code ec;
                    fs::remove(t, ec);
                }
                std::lock_guard<std::mutex> lock(m);
                errors.push_back(j.what + ": " + ex.what());
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, so at least one thread is used.
    unsigned n = o.jobs ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    // No more threads than jobs: 8 hardware threads and 3 jobs give 3 threads. With nothing to do,
    // one thread starts and ends at once.
    n = std::min<unsigned>(n, static_cast<unsigned>(std::max<size_t>(1, todo.size())));
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < n; ++i) threads.emplace_back(worker);
    for (auto& t : threads) t.join();

    // After a failure the old manifest is kept, so outdated files are still known and can be
    // removed by the next run that succeeds.
    if (errors.empty()) {
        // Remove what an earlier build made but the descriptions no longer name (the plan
        // always holds every description, also when only some outputs were asked for).
        std::set<std::string> now;
        for (auto& j : plan.jobs()) now.insert(j.outputs.begin(), j.outputs.end());
        std::string old;
        if (readFileIfExists(o.cache / "manifest.txt", old)) {
            for (auto& line : split(old, '\n')) {
                // The manifest holds one output path per line. An empty line is skipped, since
                // joined to the folder it would name the resource folder itself.
                if (line.empty() || now.count(line)) continue;
                std::error_code ec;
                fs::remove(o.out / line, ec);
                fs::remove(keyFile(o, line), ec);
                if (!o.quiet) std::cout << "assetgen: removed " << line << "\n";
            }
        }
        std::string manifest;
        for (auto& p : now) manifest += p + "\n";
        writeFileAtomic(o.cache / "manifest.txt", manifest);
    }
    for (auto& e : errors) std::cerr << "assetgen: error: " << e << "\n";
    size_t outputs = 0;
    for (auto* j : selected) outputs += j->outputs.size();
    // The first number counts output files, while the others count jobs, so a picture with a
    // pressed version adds two files but one job.
    std::cout << "assetgen: " << outputs << " files, " << made << " jobs made, " << (selected.size() - todo.size())
              << " up to date, " << errors.size() << " failed\n";
    if (!errors.empty()) return 1;
    // Written only when nothing failed, so a build system that watches the stamp runs the tool
    // again after an error.
    if (!o.stamp.empty()) writeFileAtomic(o.stamp, "done\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Expects exactly six values after --speak: the text, the voice name, rate, pitch, range and
    // the output file. With any other count the option loop below rejects --speak and prints the
    // usage.
    if (argc == 8 && std::string(argv[1]) == "--speak") {
        // Helper mode: one utterance, spoken by a fresh copy of the speech library.
        try {
            Voice v;
            v.name = argv[3];
            v.rate = std::stoi(argv[4]);
            v.pitch = std::stoi(argv[5]);
            v.range = std::stoi(argv[6]);
            speakToFile(argv[7], v, argv[2]);
            return 0;
        } catch (const std::exception& ex) {
            std::cerr << "assetgen --speak: " << ex.what() << "\n";
            return 1;
        }
    }
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the current option and moves i past it, so the loop does not
        // read the value as an option. If there is none, the program ends with code 2, as for
        // other usage errors.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--src") o.src = value();
        else if (a == "--out") o.out = value();
        else if (a == "--cache") o.cache = value();
        else if (a == "--stamp") o.stamp = value();
        else if (a == "--only") o.only.push_back(value());
        else if (a == "--jobs") o.jobs = static_cast<unsigned>(std::stoul(value()));
        else if (a == "--list") o.list = true;
        else if (a == "--quiet") o.quiet = true;
        else {
            usage();
            return 2;
        }
    }
    if (o.src.empty() || o.out.empty()) {
        usage();
        return 2;
    }
    // By default the cache lies beside the resource folder: for build/res it is
    // build/res/../res-cache, which is build/res-cache. This keeps keys and the manifest out of
    // the resources.
    if (o.cache.empty()) o.cache = o.out / ".." / (o.out.filename().string() + "-cache");
    try {
        o.src = fs::absolute(o.src);
        o.out = fs::absolute(o.out);
        fs::create_directories(o.out);
        fs::create_directories(o.cache);
        return runAll(o);
    } catch (const std::exception& ex) {
        std::cerr << "assetgen: error: " << ex.what() << "\n";
        return 1;
    }
}
