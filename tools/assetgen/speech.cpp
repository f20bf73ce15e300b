// Speech synthesis and narration layout.
#include "speech.hpp"

#include <espeak-ng/speak_lib.h>
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "desc.hpp"
#include "util.hpp"

namespace assetgen {

namespace {

// Guards the library and the variables below. speakHere() holds it from start to finish, because
// the callback finds its buffers through a single global pointer.
std::mutex espeakMutex;
bool espeakReady = false;
// Replaced by the rate that the library reports when it starts.
int espeakRate = 22050;

// Both pointers lead to variables inside speakHere(), so they hold good only during that call.
struct Collect {
    std::vector<float>* pcm;
    std::vector<std::pair<int, double>>* events;  // text position, seconds
};

Collect* current = nullptr;

// Called by the library with blocks of 16-bit samples, which are scaled to floats: 16384 becomes
// 0.5. Word events are kept with their time turned from milliseconds into seconds. Returning 1
// tells the library to stop, 0 to go on.
int synthCallback(short* wav, int n, espeak_EVENT* events) {
    if (!current) return 1;
    for (int i = 0; i < n; ++i) current->pcm->push_back(wav[i] / 32768.0f);
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type == espeakEVENT_WORD) current->events->push_back({e->text_position, e->audio_position / 1000.0});
    }
    return 0;
}

void ensureEspeak() {
    if (espeakReady) return;
    // Synchronous output hands the samples to the callback instead of playing them. The last flag
    // makes a missing data folder come back as an error rather than end the process. The ready
    // flag is set at the very end, so a failed start is tried again on the next call.
    int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) throw std::runtime_error("espeak-ng could not start (is espeak-ng-data installed?)");
    espeakRate = rate;
    espeak_SetSynthCallback(synthCallback);
    espeakReady = true;
}

float peakOf(const std::vector<float>& v, size_t b = 0, size_t e = SIZE_MAX) {
    // The default end lies far beyond the data and is cut to the size here. An empty range gives a
    // peak of 0, which callers take as silence.
    e = std::min(e, v.size());
    float p = 0;
    for (size_t i = b; i < e; ++i) p = std::max(p, std::fabs(v[i]));
    return p;
}

// First and one-past-last sample louder than thr within [b, e).
std::pair<size_t, size_t> soundingPart(const std::vector<float>& v, size_t b, size_t e, float thr) {
    // If nothing reaches thr, s runs to the end and both results equal e, which is an empty range.
    size_t s = b, t = e;
    while (s < e && std::fabs(v[s]) < thr) ++s;
    while (t > s && std::fabs(v[t - 1]) < thr) --t;
    return {s, t};
}

// Linear ramps that bring the first and the last sample to exactly zero. Lengths are limited to
// the data, and a length of 0 skips its loop, so nothing is divided by zero. Where the ramps
// overlap, both apply.
void fade(std::vector<float>& v, size_t inLen, size_t outLen) {
    inLen = std::min(inLen, v.size());
    outLen = std::min(outLen, v.size());
    for (size_t i = 0; i < inLen; ++i) v[i] *= static_cast<float>(i) / static_cast<float>(inLen);
    for (size_t i = 0; i < outLen; ++i) v[v.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(outLen);
}

// Pitch-keeping time compression through sox's tempo effect.
std::vector<float> compress(const std::vector<float>& seg, int rate, double factor) {
    // A factor above 1 makes the sound shorter. The rate read back is not passed on, because tempo
    // changes the length and not the sample rate.
    TempDir td("tempo");
    writeWav(td.file("in.wav"), seg, rate);
    run({"sox", "-R", td.file("in.wav").string(), "-b", "32", "-e", "floating-point", td.file("out.wav").string(),
         "tempo", "-s", fmt(factor, 4)});
    int r2 = 0;
    return readWav(td.file("out.wav"), r2);
}

// Loudness (RMS) of 5 ms windows, one per millisecond.
std::vector<double> envelope(const std::vector<float>& x, int rate) {
    // At 22050 Hz the hop is 22 samples and the window 110, so windows overlap and entry f starts
    // at sample f * hop. Input shorter than one window gives an empty list.
    const size_t hop = static_cast<size_t>(rate / 1000), win = static_cast<size_t>(rate * 0.005);
    std::vector<double> env;
    for (size_t b = 0; b + win <= x.size(); b += hop) {
        double acc = 0;
        for (size_t i = b; i < b + win; ++i) acc += static_cast<double>(x[i]) * x[i];
        env.push_back(std::sqrt(acc / static_cast<double>(win)));
    }
    return env;
}

// Cuts a word to its sounding part (with 30 ms of quiet lead-in for soft consonants and a short
// tail) and shortens silences inside it (stop closures) to 20 ms, so that nothing inside one
// word sounds like the start of another.
std::vector<float> tightenWord(const std::vector<float>& x, int rate, double thr) {
    auto env = envelope(x, rate);
    const size_t hop = static_cast<size_t>(rate / 1000), win = static_cast<size_t>(rate * 0.005);
    size_t first = 0;
    while (first < env.size() && env[first] <= thr) ++first;
    // No window is above thr, so there is no word to keep. renderNarration() reports the empty
    // result as an error.
    if (first == env.size()) return {};
    size_t last = env.size() - 1;
    while (last > first && env[last] <= thr) --last;
    // The comparison comes before the subtraction because size_t would wrap below zero. At 22050
    // Hz the lead-in is 661 samples, or fewer when the word starts sooner.
    size_t b = first * hop > static_cast<size_t>(0.03 * rate) ? first * hop - static_cast<size_t>(0.03 * rate) : 0;
    size_t e = std::min(x.size(), last * hop + win + static_cast<size_t>(0.015 * rate));
    std::vector<float> out;
    size_t i = b;
    while (i < e) {
        size_t f = i / hop;
        // Only windows strictly between the first and the last loud one count as inner gaps, so
        // the lead-in and the tail are copied whole.
        if (f > first && f < last && f < env.size() && env[f] <= thr) {
            size_t g = f;
            while (g < last && env[g] <= thr) ++g;
            size_t quietMs = g - f;
            if (quietMs > 20) {
                // Keep 10 ms at each side of the gap, drop the middle.
                size_t keep = 10 * hop;
                out.insert(out.end(), x.begin() + static_cast<long>(i), x.begin() + static_cast<long>(std::min(e, i + keep)));
                i = std::min(e, g * hop - keep);
                out.insert(out.end(), x.begin() + static_cast<long>(i), x.begin() + static_cast<long>(std::min(e, i + keep)));
                i = std::min(e, i + keep);
                continue;
            }
        }
        out.push_back(x[i]);
        ++i;
    }
    return out;
}

// Where the word's sound becomes steady: the first 5 ms window above thr that is followed by
// 10 ms more above it. Short clicks and bursts before that point are turned down below the
// threshold (they stay audible, softly), so the word has one clear start. Returns the sample
// at the centre of that window.
size_t solidOnset(std::vector<float>& x, int rate, double thr) {
    auto env = envelope(x, rate);
    const size_t hop = static_cast<size_t>(rate / 1000), win = static_cast<size_t>(rate * 0.005);
    size_t f = 0;
    for (; f < env.size(); ++f) {
        bool steady = true;
        // Near the end of the word fewer than ten windows are left, and those alone decide whether
        // the sound is steady.
        for (size_t g = f; g < std::min(env.size(), f + 10) && steady; ++g) steady = env[g] > thr;
        if (steady) break;
    }
    // No steady stretch was found, so the word counts as starting at its first sample and nothing
    // is turned down.
    if (f >= env.size()) f = 0;
    size_t cut = f * hop;
    double before = 0;
    for (size_t g = 0; g < f && g * hop + win <= cut + win; ++g) before = std::max(before, env[g]);
    if (before > thr * 0.5 && cut > 0) {
        // The loudest window before the onset is brought to half of thr: one at twice thr gets a
        // gain of 0.25. Quieter beginnings are left alone by the test above.
        float gain = static_cast<float>(thr * 0.5 / before);
        size_t ramp = std::min(cut, static_cast<size_t>(0.003 * rate));
        for (size_t i = 0; i < cut; ++i) {
            float g = gain;
            // Over the last 3 ms before the onset the gain climbs back to 1, so the level does not
            // step at the cut.
            if (i >= cut - ramp) g = gain + (1 - gain) * static_cast<float>(i - (cut - ramp)) / static_cast<float>(ramp);
            x[i] *= g;
        }
    }
    return cut + win / 2;
}

}  // namespace

Speech speakHere(const std::string& text, const Voice& v) {
    std::lock_guard<std::mutex> lock(espeakMutex);
    ensureEspeak();
    if (espeak_SetVoiceByName(v.name.c_str()) != EE_OK) throw std::runtime_error("espeak-ng has no voice " + v.name);
    espeak_SetParameter(espeakRATE, v.rate, 0);
    espeak_SetParameter(espeakPITCH, v.pitch, 0);
    espeak_SetParameter(espeakRANGE, v.range, 0);
    Speech out;
    std::vector<std::pair<int, double>> events;
    Collect c{&out.pcm, &events};
    // The callback writes into out and events from here until the pointer is cleared. It is
    // cleared before the error check, so a throw cannot leave it aimed at variables that no longer
    // exist.
    current = &c;
    espeak_ERROR err = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    current = nullptr;
    if (err != EE_OK) throw std::runtime_error("espeak-ng failed to speak: " + text);
    out.rate = espeakRate;
    // Map each word of the text (by its first character) to the event that starts it.
    std::vector<int> starts;
    // Positions count characters from 1, as the library's events do, and not bytes. Bytes of the
    // form 10xxxxxx continue a UTF-8 character and are skipped, so in "é go" the words start at 1
    // and 3. A space is the sole separator here.
    int pos = 1;
    bool inWord = false;
    for (char ch : text) {
        bool blank = ch == ' ';
        if (!blank && !inWord) starts.push_back(pos);
        inWord = !blank;
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++pos;
    }
    out.wordStarts.assign(starts.size(), -1);
    for (auto& [tp, t] : events) {
        // Finds the last word that starts at or before the event: with starts 1 and 5, an event at
        // 6 belongs to the second word. The first event for a word wins, so further events inside
        // it do not move its start. A word without an event keeps -1.
        auto it = std::upper_bound(starts.begin(), starts.end(), tp);
        if (it == starts.begin()) continue;
        size_t k = static_cast<size_t>(it - starts.begin()) - 1;
        if (out.wordStarts[k] < 0) out.wordStarts[k] = t;
    }
    return out;
}

namespace {
std::string& helperPath() {
    // On Linux this path is the running program itself, so by default the program starts a second
    // copy of itself as the helper. Nothing locks the string, so set it before other threads call
    // speak().
    static std::string p = "/proc/self/exe";
    return p;
}

template <typename T>
void put(std::string& out, const T& v) {
    // Copies the raw bytes of the value in this machine's byte order. That suits plain numbers and
    // a file that is read back on the same machine.
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

template <typename T>
T take(const std::string& in, size_t& at) {
    if (at + sizeof(T) > in.size()) throw std::runtime_error("speech helper gave a short answer");
    T v;
    std::memcpy(&v, in.data() + at, sizeof v);
    at += sizeof v;
    return v;
}
}  // namespace

void setSpeechHelper(const std::string& program) { helperPath() = program; }

// The layout is the rate, the sample count, the samples, the word count and the word starts.
// speak() reads them back in this order and with these widths, so change both together.
void speakToFile(const std::string& text, const Voice& v, const std::filesystem::path& out) {
    Speech sp = speakHere(text, v);
    std::string data;
    put(data, static_cast<std::int32_t>(sp.rate));
    put(data, static_cast<std::uint64_t>(sp.pcm.size()));
    data.append(reinterpret_cast<const char*>(sp.pcm.data()), sp.pcm.size() * sizeof(float));
    put(data, static_cast<std::uint64_t>(sp.wordStarts.size()));
    for (double t : sp.wordStarts) put(data, t);
    writeFileAtomic(out, data);
}

Speech speak(const std::string& text, const Voice& v) {
    // The library carries state from one utterance to the next (its pitch flutter, for one), so
    // each utterance is spoken by a fresh helper process: the same text always sounds the same.
    TempDir td("speak");
    fs::path out = td.file("speech.bin");
    // The arguments go in the order voice, rate, pitch, range, with the text last. The answer
    // comes back through the file.
    run({helperPath(), "--speak", out.string(), v.name, std::to_string(v.rate), std::to_string(v.pitch),
         std::to_string(v.range), text});
    std::string in = readFile(out);
    size_t at = 0;
    Speech sp;
    sp.rate = take<std::int32_t>(in, at);
    auto n = take<std::uint64_t>(in, at);
    if (at + n * sizeof(float) > in.size()) throw std::runtime_error("speech helper gave a short answer");
    sp.pcm.resize(n);
    std::memcpy(sp.pcm.data(), in.data() + at, n * sizeof(float));
    at += n * sizeof(float);
    auto w = take<std::uint64_t>(in, at);
    for (std::uint64_t i = 0; i < w; ++i) sp.wordStarts.push_back(take<double>(in, at));
    return sp;
}

// Reduces a shown word to the key used for file names and say lines: "Hello,//b" becomes hello,
// and "don't" becomes dont with either kind of apostrophe. The //b marks go first, while they are
// still whole. A word made only of these signs comes out empty.
std::string cleanWord(const std::string& shown) {
    std::string s = shown;
    for (size_t p; (p = s.find("//b")) != std::string::npos;) s.erase(p, 3);
    // Curly quotes take several bytes in UTF-8, so they are erased as whole strings, before the
    // loop below looks at single bytes.
    for (const char* quote : {"\u201C", "\u201D", "\u2018", "\u2019"})
        for (size_t p; (p = s.find(quote)) != std::string::npos;) s.erase(p, std::strlen(quote));
    std::string out;
    for (char ch : s) {
        if (std::string(";,'\".?!&").find(ch) != std::string::npos) continue;
        out += ch;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return lower(out);
}

bool safeWordName(const std::string& w) {
    if (w.empty()) return false;
    for (char ch : w)
        if (!(std::islower(static_cast<unsigned char>(ch)) || std::isdigit(static_cast<unsigned char>(ch)) || ch == '-'))
            return false;
    return true;
}

// A mark is something shown that has no letters left after cleaning, such as a lone "!". An empty
// string is not a mark.
bool isMark(const std::string& shown) { return !shown.empty() && cleanWord(shown).empty(); }

std::vector<std::string> Verse::spokenWords() const {
    std::vector<std::string> out;
    for (auto& w : words())
        if (!isMark(w)) out.push_back(w);
    return out;
}

std::vector<std::string> Verse::words() const {
    std::vector<std::string> out;
    for (auto& l : lines) out.insert(out.end(), l.begin(), l.end());
    return out;
}

double Verse::onset(size_t k) const {
    double t = 0;
    for (size_t i = 0; i <= k && i < times.size(); ++i) t += times[i];
    return t;
}

std::string Verse::spoken(const std::string& shownWord) const {
    // The lookup uses the cleaned word, so one say line covers the word with any capitals or
    // punctuation. Without a match the punctuation is kept for the voice, and just the //b marks
    // are taken out.
    auto it = say.find(cleanWord(shownWord));
    if (it != say.end()) return it->second;
    std::string s = shownWord;
    for (size_t p; (p = s.find("//b")) != std::string::npos;) s.erase(p, 3);
    return s;
}

Verse parseVerse(const std::string& text, const std::string& fileName) {
    Verse v;
    v.file = fileName;
    std::istringstream in(text);
    std::string line;
    int no = 0;
    bool inText = false;
    while (std::getline(in, line)) {
        ++no;
        std::string where = fileName + ":" + std::to_string(no);
        std::string t = trim(line);
        if (inText) {
            // After the text line, everything up to the end of the file is verse, and # starts a
            // comment only at the beginning of a line. Above it, # cuts off the rest of the line
            // wherever it stands.
            if (t.empty() || t[0] == '#') continue;
            v.lines.push_back(splitWs(t));
            continue;
        }
        auto hash = t.find('#');
        if (hash != std::string::npos) t = trim(t.substr(0, hash));
        if (t.empty()) continue;
        auto ws = splitWs(t);
        const std::string& key = ws[0];
        if (key == "text") {
            inText = true;
        } else if (key == "story" && ws.size() == 2) {
            v.story = std::stoi(ws[1]);
        } else if (key == "narration" && ws.size() == 2) {
            v.narration = ws[1];
        } else if (key == "leadout" && ws.size() == 2) {
            v.leadOut = std::stod(ws[1]);
        } else if (key == "voice" && ws.size() >= 2) {
            v.voice.name = ws[1];
            // Settings left out of the voice line keep the values they already had.
            Fields f = parseFields(ws, 2);
            v.voice.rate = f.integer("rate", v.voice.rate);
            v.voice.pitch = f.integer("pitch", v.voice.pitch);
            v.voice.range = f.integer("range", v.voice.range);
        } else if (key == "times") {
            for (size_t i = 1; i < ws.size(); ++i) {
                char* end = nullptr;
                double d = std::strtod(ws[i].c_str(), &end);
                // A character left over after the number, as in "0.5s", makes the entry invalid.
                // Several times lines add up to one table.
                if (*end || d < 0) throw DescError(where + ": bad time '" + ws[i] + "'");
                v.times.push_back(d);
            }
        } else if (key == "dashes") {
            for (size_t i = 1; i < ws.size(); ++i) {
                char* end = nullptr;
                long k = std::strtol(ws[i].c_str(), &end, 10);
                if (*end || k < 1) throw DescError(where + ": bad word number '" + ws[i] + "'");
                v.dashes.push_back(static_cast<int>(k));
            }
        } else if (key == "say" && ws.size() >= 2) {
            auto eq = t.find('=');
            if (eq == std::string::npos) throw DescError(where + ": write say WORD=how it is spoken");
            // For "say Mila=Mee-la" the = is at position 8, so the five characters after "say" are
            // taken, trimmed and cleaned to mila. The key must pass through cleanWord() because
            // spoken() looks it up that way.
            std::string w = cleanWord(trim(t.substr(3, eq - 3)));
            v.say[w] = trim(t.substr(eq + 1));
        } else {
            throw DescError(where + ": unknown line '" + t + "'");
        }
    }
    auto words = v.words();
    if (words.empty()) throw DescError(fileName + ": the verse has no text");
    if (v.narration.empty()) throw DescError(fileName + ": no narration file named");
    // Marks need a time as well, since words() includes them. Extra times are accepted. These
    // checks wait until the whole file is read, because the words come last.
    if (v.times.size() < words.size())
        throw DescError(fileName + ": the timing table has " + std::to_string(v.times.size()) + " entries for " +
                        std::to_string(words.size()) + " words");
    for (int k : v.dashes)
        if (k > static_cast<int>(words.size()))
            throw DescError(fileName + ": a dash after word " + std::to_string(k) + " of " +
                            std::to_string(words.size()));
    for (auto& w : words) {
        std::string c = cleanWord(w);
        if (isMark(w)) continue;
        if (!safeWordName(c))
            throw DescError(fileName + ": the word '" + w + "' cleans to '" + c +
                            "', which is not a plain file name (only letters, digits and '-' may remain)");
    }
    return v;
}

Verse parseVerseFile(const std::filesystem::path& p) { return parseVerse(readFile(p), p.filename().string()); }

std::vector<float> renderNarration(const Verse& v, int& rate) {
    // Marks are lit on their own times but not spoken: only the other words are synthesised, each
    // laid on the onset of its place in the whole verse.
    const auto all = v.words();
    // Holds, for each spoken word, its index in the whole verse. For "Oh ! look" it is 0 and 2, so
    // "look" is the second word spoken but takes the third time.
    std::vector<size_t> place;
    for (size_t k = 0; k < all.size(); ++k)
        if (!isMark(all[k])) place.push_back(k);
    std::vector<std::string> words;
    for (size_t k : place) words.push_back(all[k]);
    if (words.empty()) throw std::runtime_error(v.file + ": the verse has nothing to say");
    std::string text;
    for (auto& w : words) text += (text.empty() ? "" : " ") + v.spoken(w);
    Speech sp = speak(text, v.voice);
    rate = sp.rate;
    // Each spoken word must be one word for the library's events to line up with ours.
    bool eventsUsable = true;
    // A say line may turn one word into two, which would give more starts than words and shift all
    // later cuts. A word without an event makes the cuts unusable too.
    for (auto& w : words)
        if (v.spoken(w).find(' ') != std::string::npos) eventsUsable = false;
    for (double t : sp.wordStarts)
        if (t < 0) eventsUsable = false;
    if (sp.wordStarts.size() != words.size()) eventsUsable = false;

    std::vector<std::vector<float>> segs(words.size());
    // Cutting the words out of one utterance keeps the melody of the sentence. Otherwise each word
    // is spoken alone, which costs a helper process per word. The limits on b and e keep a late
    // event from reaching past the samples.
    if (eventsUsable) {
        for (size_t k = 0; k < words.size(); ++k) {
            size_t b = static_cast<size_t>(sp.wordStarts[k] * rate);
            size_t e = k + 1 < words.size() ? static_cast<size_t>(sp.wordStarts[k + 1] * rate) : sp.pcm.size();
            b = std::min(b, sp.pcm.size());
            e = std::clamp(e, b, sp.pcm.size());
            segs[k].assign(sp.pcm.begin() + static_cast<long>(b), sp.pcm.begin() + static_cast<long>(e));
        }
    } else {
        for (size_t k = 0; k < words.size(); ++k) segs[k] = speak(v.spoken(words[k]), v.voice).pcm;
    }
    // One peak serves the whole verse, so the words keep their loudness relative to one another.
    float peak = 0;
    for (auto& sg : segs) peak = std::max(peak, peakOf(sg));
    if (peak <= 0) throw std::runtime_error(v.file + ": the voice produced silence");
    for (auto& sg : segs)
        for (auto& x : sg) x *= 0.85f / peak;
    // A word "starts" where its 5 ms loudness first rises above -30 dB of the verse's loudest
    // moment: the same rule a listener's ear (and the narration test) uses.
    double loudest = 0;
    for (auto& sg : segs) {
        auto env = envelope(sg, rate);
        for (double e : env) loudest = std::max(loudest, e);
    }
    // The factor is 10^(-30/20), since loudness here is an amplitude.
    const double thr = loudest * 0.0316;
    const double gapMin = 0.045;  // quiet kept before every word, so each onset stands clear

    double total = v.onset(place.back()) + v.leadOut + 1.5;
    std::vector<float> out(static_cast<size_t>(total * rate), 0.0f);
    size_t lastEnd = 0;
    for (size_t k = 0; k < words.size(); ++k) {
        std::vector<float> w = tightenWord(segs[k], rate, thr);
        if (w.empty()) throw std::runtime_error(v.file + ": the word '" + words[k] + "' came out silent");
        // Onsets at 1.0 and 1.5 s leave 0.455 s for the word. The last word has no neighbour and
        // may run one second past the lead-out.
        double avail = k + 1 < words.size() ? v.onset(place[k + 1]) - v.onset(place[k]) - gapMin : v.leadOut + 1.0;
        size_t on = solidOnset(w, rate, thr);
        double len = static_cast<double>(w.size() - on) / rate;
        if (len > avail) {
            // A word of 0.6 s with 0.455 s available is sped up by 0.6 / 0.455 * 1.02, about
            // 1.345, where the extra 2 percent gives a margin. Compression moves the samples, so
            // the word is tightened and its onset found again. Whatever still sticks out is cut
            // off.
            w = tightenWord(compress(w, rate, len / avail * 1.02), rate, thr);
            on = solidOnset(w, rate, thr);
            size_t maxLen = on + static_cast<size_t>(avail * rate);
            if (w.size() > maxLen) w.resize(maxLen);
        }
        // The fade-in is no longer than the part before the onset, so the onset itself keeps its
        // full level.
        fade(w, std::min(on, static_cast<size_t>(0.01 * rate)), static_cast<size_t>(0.01 * rate));
        // The word's onset lands exactly on its highlight time; its quiet lead-in may start
        // earlier but never reaches back into the previous word.
        long start = static_cast<long>(std::llround(v.onset(place[k]) * rate)) - static_cast<long>(on);
        size_t skip = 0;
        long earliest = static_cast<long>(lastEnd + static_cast<size_t>(0.015 * rate));
        if (start < earliest) {
            // If the word would start 200 samples too early and has 500 before its onset, the
            // first 200 are dropped and start moves on by 200, so the onset stays where it was. At
            // most the part before the onset is dropped.
            skip = static_cast<size_t>(std::min<long>(earliest - start, static_cast<long>(on)));
            start += static_cast<long>(skip);
        }
        size_t st = static_cast<size_t>(std::max<long>(0, start));
        // The buffer length was an estimate, so it grows if a word runs past it. The copy replaces
        // samples and does not mix them.
        if (st + w.size() - skip > out.size()) out.resize(st + w.size() - skip);
        std::copy(w.begin() + static_cast<long>(skip), w.end(), out.begin() + static_cast<long>(st));
        lastEnd = st + w.size() - skip;
    }
    // The narration ends leadOut seconds after the last word, or at the end of the buffer if that
    // comes first.
    out.resize(std::min(out.size(), lastEnd + static_cast<size_t>(v.leadOut * rate)));
    return out;
}

std::vector<float> renderWord(const std::string& spokenText, const Voice& v, int& rate) {
    Speech sp = speak(spokenText, v);
    rate = sp.rate;
    float peak = peakOf(sp.pcm);
    if (peak <= 0) throw std::runtime_error("the voice produced silence for '" + spokenText + "'");
    // The limit is one percent of the word's own peak, so quiet and loud voices are trimmed alike.
    auto [b, e] = soundingPart(sp.pcm, 0, sp.pcm.size(), peak * 0.01f);
    size_t pre = static_cast<size_t>(0.03 * rate), post = static_cast<size_t>(0.08 * rate);
    std::vector<float> out(pre, 0.0f);
    size_t lead = std::min(b, static_cast<size_t>(0.004 * rate));
    for (size_t i = b - lead; i < e; ++i) out.push_back(sp.pcm[i] * 0.89f / peak);
    // The ramp runs through the added silence and up to 4 ms of lead, ending where the word begins
    // to sound. The closing silence is added after this, so that the fade-out falls on the voice
    // and not on the silence.
    fade(out, pre + lead, static_cast<size_t>(0.01 * rate));
    out.resize(out.size() + post, 0.0f);
    return out;
}

void writeWav(const std::filesystem::path& p, const std::vector<float>& pcm, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    // Float samples keep values between the steps of 16-bit audio, so passing through temporary
    // files adds no rounding noise.
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info);
    if (!f) throw std::runtime_error("cannot write " + p.string() + ": " + sf_strerror(nullptr));
    sf_write_float(f, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    sf_close(f);
}

std::vector<float> readWav(const std::filesystem::path& p, int& rate) {
    SF_INFO info{};
    SNDFILE* f = sf_open(p.c_str(), SFM_READ, &info);
    if (!f) throw std::runtime_error("cannot read " + p.string());
    // The samples of all channels are interleaved, so the buffer needs frames times channels.
    // Files with several channels are averaged to mono, which keeps the result within the range of
    // the input.
    std::vector<float> all(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_readf_float(f, all.data(), info.frames);
    sf_close(f);
    rate = info.samplerate;
    if (info.channels == 1) return all;
    std::vector<float> mono(static_cast<size_t>(info.frames));
    for (size_t i = 0; i < mono.size(); ++i) {
        float s = 0;
        for (int c = 0; c < info.channels; ++c) s += all[i * static_cast<size_t>(info.channels) + static_cast<size_t>(c)];
        mono[i] = s / static_cast<float>(info.channels);
    }
    return mono;
}

}  // namespace assetgen
