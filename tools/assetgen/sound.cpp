// Sound synthesis through sox.
#include "sound.hpp"

#include <cmath>
#include <map>
#include <stdexcept>

#include "speech.hpp"
#include "util.hpp"

namespace assetgen {

namespace {

const int kRate = 44100;

// sox from silence of `inChannels` channels into a mono float WAV.
std::vector<std::string> soxHead(const std::string& out, size_t inChannels = 1) {
    // In sox, format options describe the file that follows them: the first group sets the silent
    // input -n, the second the output. Effects come after the output name, so callers simply
    // append theirs to this list.
    return {"sox", "-R", "-r", std::to_string(kRate), "-c", std::to_string(inChannels), "-n",
            "-r", std::to_string(kRate), "-c", "1", "-b", "32", "-e", "floating-point", out};
}

// Turns a name such as C5 or F#4 into hertz through its MIDI number, where A4 is 69 and 440 Hz. C5
// gives 12 * 6 + 0 = 72, three semitones higher, so about 523.25 Hz. Cb4 gives 59, the same as B3.
// A missing octave makes std::stoi throw.
double noteFreq(const std::string& n) {
    static const std::map<char, int> base = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    if (n.size() < 2 || !base.count(n[0])) throw DescError("bad note '" + n + "'");
    int semi = base.at(n[0]);
    size_t i = 1;
    if (n[i] == '#') ++semi, ++i;
    else if (n[i] == 'b') --semi, ++i;
    int octave = std::stoi(n.substr(i));
    int midi = 12 * (octave + 1) + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Renders a note list (NAME:BEATS or r:BEATS, '|' bar lines ignored) with one sox synth per note.
void renderNotes(const Fields& f, const fs::path& dir, const std::string& tag, int repeat, const fs::path& out) {
    double beat = f.num("beat", 0.3);
    std::string instrument = f.get("instrument", "pluck");
    double decay = f.num("decay", 0.9);
    std::vector<std::string> concat = {"sox", "-R"};
    int i = 0;
    for (int r = 0; r < repeat; ++r) {
        for (const auto& tok : splitWs(f.get("notes"))) {
            if (tok == "|") continue;
            auto colon = tok.find(':');
            std::string name = tok.substr(0, colon);
            double beats = colon == std::string::npos ? 1 : std::stod(tok.substr(colon + 1));
            double dur = beats * beat;
            // The counter runs on through the repeats, so the second pass gets its own files and
            // does not overwrite those of the first.
            fs::path nf = dir / (tag + "_" + std::to_string(i++) + ".wav");
            std::vector<std::string> parts = split(name, '+');  // chords: C4+E4+G4
            // A chord needs one input channel per note, because synth gives each type and
            // frequency pair its own channel. The remix below then folds them into one. A rest is
            // a stretch of silence from a single channel.
            auto cmd = soxHead(nf.string(), name == "r" ? 1 : parts.size());
            if (name == "r") {
                cmd.insert(cmd.end(), {"trim", "0", fmt(dur, 5)});
            } else {
                cmd.insert(cmd.end(), {"synth", fmt(dur, 5)});
                for (auto& p : parts) cmd.insert(cmd.end(), {instrument, fmt(noteFreq(p), 3)});
                if (parts.size() > 1) cmd.insert(cmd.end(), {"remix", "-"});
                // The fade-in of 5 ms avoids a click. The fade-out ends with the note and takes
                // the decay share of it: a note of 0.3 s with decay 0.9 fades over its last 0.27
                // s.
                cmd.insert(cmd.end(), {"fade", "q", "0.005", fmt(dur, 5), fmt(dur * decay, 5)});
            }
            run(cmd);
            concat.push_back(nf.string());
        }
    }
    // The list starts with two entries, sox and -R, so size 2 means that no note was added and
    // size 3 means a single one. With two or more inputs sox joins them end to end.
    if (concat.size() == 2) throw DescError("no notes");
    if (concat.size() == 3) {
        concat.push_back(out.string());
        concat.insert(concat.end(), {"gain", "0"});
    } else {
        concat.push_back(out.string());
    }
    run(concat);
}

void renderSay(const Fields& f, const fs::path& dir, const std::string& tag, const fs::path& out) {
    Voice v;
    v.name = f.get("voice", "en-us+f3");
    v.rate = f.integer("speed", 160);
    v.pitch = f.integer("pitch", 60);
    v.range = f.integer("range", 70);
    int rate = 0;
    // renderWord() reports the voice's own sample rate through rate. The WAV is written at that
    // rate, and sox then resamples it to 44.1 kHz so that it can be mixed with other layers.
    auto pcm = renderWord(f.get("say"), v, rate);
    fs::path raw = dir / (tag + "_say.wav");
    writeWav(raw, pcm, rate);
    run({"sox", "-R", raw.string(), "-r", std::to_string(kRate), "-b", "32", "-e", "floating-point", out.string()});
}

// Renders one layer to a float WAV at 44.1 kHz, mono.
void renderLayer(const Fields& f, const fs::path& dir, const std::string& tag, int repeat, const fs::path& out) {
    fs::path body = dir / (tag + "_body.wav");
    if (f.has("sox")) {
        auto cmd = soxHead(body.string());
        for (auto& w : splitWs(f.get("sox"))) cmd.push_back(w);
        run(cmd);
        // A sox= layer is repeated by joining its body to itself, while notes= repeats inside
        // renderNotes().
        if (repeat > 1) {
            fs::path twice = dir / (tag + "_rep.wav");
            run({"sox", "-R", body.string(), body.string(), twice.string()});
            body = twice;
        }
    } else if (f.has("say")) {
        renderSay(f, dir, tag, body);
    } else if (f.has("notes")) {
        renderNotes(f, dir, tag, repeat, body);
    } else {
        throw DescError("a layer needs sox=, say= or notes=");
    }
    std::vector<std::string> cmd = {"sox", "-R", body.string(), out.string()};
    double at = f.num("at", 0);
    // The silence goes in front before the gain and the fx, so an echo in fx starts from the
    // delayed sound.
    if (at > 0) cmd.insert(cmd.end(), {"pad", fmt(at, 4)});
    cmd.insert(cmd.end(), {"gain", fmt(f.num("gain", 0), 2)});
    for (auto& w : splitWs(f.get("fx"))) cmd.push_back(w);
    run(cmd);
}

}  // namespace

// The suffix test asks for a path longer than the suffix, so a bare ".ogg" is refused. An entry
// needs a source of its own or layers, and each layer needs a source.
void validateSound(const Entry& e) {
    auto ends = [&](const std::string& s) { return e.path.size() > s.size() && e.path.substr(e.path.size() - s.size()) == s; };
    if (!ends(".ogg") && !ends(".caf"))
        throw DescError(e.where() + ": sounds are written as .ogg (or as .caf, Core Audio files): " + e.path);
    bool single = e.head.has("sox") || e.head.has("say") || e.head.has("notes");
    if (!single && e.extra.empty()) throw DescError(e.where() + ": " + e.path + " has no sox=, say=, notes= or layers");
    for (const auto& l : e.extra)
        if (!(l.has("sox") || l.has("say") || l.has("notes")))
            throw DescError(e.where() + ": every layer of " + e.path + " needs sox=, say= or notes=");
}

void renderSound(const Entry& e, const fs::path& out) {
    validateSound(e);
    TempDir td("sound");
    bool loop = e.head.get("loop", "no") == "yes";
    int repeat = loop ? 2 : 1;
    std::vector<Fields> layers = e.extra;
    // An entry without layers is treated as its own single layer. When there are layers, they
    // alone are rendered, and the head gives the settings for the final mix.
    if (layers.empty()) layers.push_back(e.head);
    std::vector<fs::path> files;
    try {
        for (size_t i = 0; i < layers.size(); ++i) {
            fs::path lf = td.file("layer" + std::to_string(i) + ".wav");
            renderLayer(layers[i], td.path(), "l" + std::to_string(i), repeat, lf);
            files.push_back(lf);
        }
    } catch (const std::exception& ex) {
        throw DescError(e.where() + ": " + ex.what());
    }
    fs::path mixed = td.file("mixed.wav");
    if (files.size() == 1) {
        mixed = files[0];
    } else {
        std::vector<std::string> cmd = {"sox", "-R", "-m"};
        // Without explicit volumes sox scales each input of a mix by one over their number. A
        // volume of 1 keeps each layer at the level its own gain gave it.
        for (auto& f : files) cmd.insert(cmd.end(), {"-v", "1", f.string()});
        cmd.push_back(mixed.string());
        run(cmd);
    }
    std::vector<std::string> cmd = {"sox", "-R", mixed.string(), "-r", std::to_string(kRate),
                                    "-c", e.head.get("channels", "1")};
    // Core Audio files hold plain 16-bit samples; only Vorbis takes a quality.
    if (out.extension() == ".caf")
        cmd.insert(cmd.end(), {"-b", "16", "-e", "signed-integer", "-t", "caf"});
    else
        cmd.insert(cmd.end(), {"-C", e.head.get("quality", "4")});
    // What is appended before the output name is a format option and what comes after it is an
    // effect. The effects run in the order they are added: fx, trim, norm, gain.
    cmd.push_back(out.string());
    for (auto& w : splitWs(e.head.get("fx"))) cmd.push_back(w);
    if (loop) {
        // Keep the second pass: the first pass's echo has flowed into it, as it will when looping.
        double len = e.head.num("length", 0);
        if (len <= 0) throw DescError(e.where() + ": a loop needs length=SECONDS (one pass)");
        // For length=2.4 this skips 2.4 s and keeps the next 2.4 s, so length must be exactly one
        // pass or the loop will jump.
        cmd.insert(cmd.end(), {"trim", fmt(len, 5), fmt(len, 5)});
    } else if (e.head.has("length")) {
        cmd.insert(cmd.end(), {"trim", "0", fmt(e.head.num("length", 1), 5)});
    }
    // The peak is brought to -1 dB before the gain, so the gain sets the final level: gain=-6
    // leaves a peak of -7 dB.
    if (e.head.get("norm", "yes") == "yes") cmd.insert(cmd.end(), {"norm", "-1"});
    cmd.insert(cmd.end(), {"gain", fmt(e.head.num("gain", 0), 2)});
    run(cmd);
}

}  // namespace assetgen
