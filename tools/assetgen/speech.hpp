// Speech through the espeak-ng library: synthesis with word positions, verses and their
// timing tables, and the narration laid out so each word starts on its highlight time.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

struct Voice {
    std::string name = "en-us+f3";
    int rate = 150;   // words per minute
    int pitch = 55;   // 0..100
    int range = 60;   // 0..100
};

struct Speech {
    std::vector<float> pcm;           // mono samples, -1..1
    int rate = 22050;                 // sample rate of pcm
    std::vector<double> wordStarts;   // seconds, one per word of the text in order (when known)
};

// Synthesises text; words are separated by single blanks. wordStarts holds, per word, the
// time of the library's WORD event (-1 when it reported none). Runs the speech helper program
// (see setSpeechHelper) so that every utterance starts from the library's fresh state.
Speech speak(const std::string& text, const Voice& v);
// The same, in this process (what the helper runs).
Speech speakHere(const std::string& text, const Voice& v);
void speakToFile(const std::string& text, const Voice& v, const std::filesystem::path& out);
// The program that answers "--speak OUT VOICE RATE PITCH RANGE TEXT" (default: this program).
void setSpeechHelper(const std::string& program);

// Removes the characters the app strips from a word before it builds the recording's name
// (; , ' " . ? ! & and the typographic quotes and apostrophes), the "//b" mark, one trailing
// blank, and lower-cases it.
std::string cleanWord(const std::string& shown);
// True when a shown word is only punctuation (a lone quotation mark): it is shown and lit like a
// word but is not spoken and has no recording and no explanation.
bool isMark(const std::string& shown);
// True when a cleaned word makes a safe file name (letters, digits, '-').
bool safeWordName(const std::string& cleaned);

struct Verse {
    std::string file;
    int story = 3;
    std::string narration;                  // output path, e.g. audio/shot1/voice_01.ogg
    Voice voice;
    std::vector<std::vector<std::string>> lines;  // shown words per line
    std::vector<double> times;              // the page's timing table, seconds
    std::vector<int> dashes;                // the words (1-based) the page follows with a dash
    std::map<std::string, std::string> say;  // cleaned word -> text to speak instead
    double leadOut = 1.0;                   // seconds of tail after the last word

    std::vector<std::string> words() const;  // all shown words in order
    std::vector<std::string> spokenWords() const;  // the words without the marks
    // Onset of word k (0-based) in seconds from the start of the narration.
    double onset(size_t k) const;
    std::string spoken(const std::string& shownWord) const;
};

Verse parseVerse(const std::string& text, const std::string& fileName);
Verse parseVerseFile(const std::filesystem::path& p);

// Lays the verse's words out on its timing table; returns mono samples at `rate`.
std::vector<float> renderNarration(const Verse& v, int& rate);
// One word alone, trimmed, with a little air before and after.
std::vector<float> renderWord(const std::string& spokenText, const Voice& v, int& rate);

// Writes mono float samples as a 32-bit float WAV.
void writeWav(const std::filesystem::path& p, const std::vector<float>& pcm, int rate);
std::vector<float> readWav(const std::filesystem::path& p, int& rate);

}  // namespace assetgen
