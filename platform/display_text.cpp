// Text: font names resolved through the resource folder's fonts/fontmap.txt (case-insensitive, with a
// "default" entry and DejaVu Sans behind it), fonts opened once per file and size, UTF-8 measured with
// SDL_ttf and wrapped at word boundaries. Also the Display's start and end (it owns the font cache).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/display.hpp"
#include "platform/runtime.hpp"

namespace fs = std::filesystem;

namespace platform {

namespace {
// The last resort in two places: fontFile() returns it when neither the name nor "default"
// resolves, and font() tries it when the resolved file will not open. Both check that it exists
// first.
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Characters go through unsigned char because std::tolower is undefined for negative values, which
// bytes of 0x80 and above are where char is signed.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Text made only of white space gives an empty string: the first loop runs a up to b, and b > a
// then stops the second. The map reader relies on this to skip lines with a blank key or file.
std::string trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// The error_code overload makes a missing or unreadable path count as "not a file" instead of
// throwing.
bool isFile(const std::string& p) {
  std::error_code ec;
  return !p.empty() && fs::is_regular_file(p, ec);
}

// True when the file, with its links and ".." resolved, lies inside one of the folders.
bool insideOneOf(const std::string& file, const std::vector<std::string>& folders) {
  std::error_code ec;
  // weakly_canonical also accepts a path whose last parts do not exist, so a map entry can be
  // checked before anyone knows whether its file is there.
  const fs::path real = fs::weakly_canonical(file, ec);
  if (ec) return false;
  for (const auto& folder : folders) {
    if (folder.empty()) continue;
    const fs::path base = fs::weakly_canonical(folder, ec);
    if (ec) continue;
    // Paths are compared component by component, not as text: /usr/share/fonts contains
    // /usr/share/fonts/a.ttf but not /usr/share/fonts2/a.ttf, although both begin with the same
    // characters. The file is inside when every component of the folder has been matched.
    auto [b, r] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
    if (b == base.end()) return true;
  }
  return false;
}

// The system's font folders; a font named by the font map must lie in one of them or in the resource folder.
std::vector<std::string> systemFontFolders() {
  std::vector<std::string> dirs = {"/usr/share/fonts", "/usr/local/share/fonts"};
  // An unset or empty variable adds nothing; otherwise HOME="" would turn into the folder
  // "/.fonts" at the root.
  if (const char* h = std::getenv("HOME"); h && *h) {
    dirs.push_back(std::string(h) + "/.local/share/fonts");
    dirs.push_back(std::string(h) + "/.fonts");
  }
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) dirs.push_back(std::string(x) + "/fonts");
  return dirs;
}

// Byte length of the UTF-8 character starting at s[i] (the text is already clean).
size_t charLen(const std::string& s, size_t i) {
  // Only the lead byte is looked at. A stray continuation byte would be taken for a two-byte lead
  // and throw the walk out of step, so callers pass text that has been through cleanUtf8().
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  if (c < 0xE0) return 2;
  if (c < 0xF0) return 3;
  return 4;
}

int fontPixels(double size) { return std::clamp(static_cast<int>(std::lround(size)), 1, 1000); }
}  // namespace

// Copies valid UTF-8 unchanged and puts U+FFFD in place of each byte that cannot start a valid
// character. Cleaning twice changes nothing, because the replacement is itself valid, so Text can
// store clean text and wrapLines() can clean it again.
std::string cleanUtf8(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    int len = 0;
    uint32_t cp = 0;
    // The lead ranges leave out C0, C1 and F5 to FF, which no valid character starts with; len
    // stays 0 for them and for lone continuation bytes. For E2 82 AC, cp starts as 2 and grows
    // through 0x82 to 0x20AC.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    }
    // The length test comes before the loop so that a character cut off at the end of the string
    // is not read past its last byte.
    bool ok = len > 0 && i + len <= n;
    for (int k = 1; ok && k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if (ok) {
      // Rejects code points written with more bytes than they need, those above 0x10FFFF, and the
      // surrogate range. Two-byte forms need no test here, because starting at C2 already rules
      // out the overlong ones.
      if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
          (cp >= 0xD800 && cp <= 0xDFFF))
        ok = false;
    }
    if (ok) {
      out.append(s, i, len);
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      // Moves on by one byte only, so a good character after a broken one is kept: E2 82 41
      // becomes two replacement characters followed by "A".
      ++i;
    }
  }
  return out;
}

// Owns the open fonts; the pointers handed out by Display::font() stay valid until the Display is
// destroyed. The type must be complete where Display's constructor and destructor are defined, so
// both stay below it.
struct Display::FontCache {
  bool ttf = false;
  std::unordered_map<std::string, TTF_Font*> fonts;  // "file|size"
  std::unordered_set<std::string> failed;            // files that would not open (reported once)
  bool reportedNoFont = false;
};

Display::Display(Runtime& rt) : rt_(rt), fonts_(std::make_unique<FontCache>()) {
  stage_ = std::make_shared<Group>();
  stage_->isRoot_ = true;
  stage_->name = "stage";
  overlay_ = std::make_shared<Group>();
  overlay_->isRoot_ = true;
  overlay_->name = "overlay";
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  // TTF_Init() returns 0 on success. On failure the Display still works: font() returns null and
  // text is measured by estimate.
  fonts_->ttf = TTF_Init() == 0;
  if (!fonts_->ttf) print(std::string("Display: cannot start the font library: ") + TTF_GetError());
}

Display::~Display() {
  // Fonts must be closed before TTF_Quit(), which runs only if TTF_Init() succeeded, to keep the
  // two calls paired.
  for (auto& [key, f] : fonts_->fonts) TTF_CloseFont(f);
  fonts_->fonts.clear();
  if (fonts_->ttf) TTF_Quit();
}

// Tries, in order, the map entry for the name, the name as a file, the map's "default" entry and
// the fallback font. Returns an empty string when none of them is an existing file.
std::string Display::fontFile(const std::string& fontName) const {
  const std::string& res = rt_.config().resourceDir;
  const std::string fontsDir = res.empty() ? std::string("fonts") : res + "/fonts";
  if (!fontMapLoaded_) {
    // Set before reading, so a missing map is not looked for again on every call. Later changes to
    // the file are not picked up by this Display.
    fontMapLoaded_ = true;
    std::ifstream in(fontsDir + "/fontmap.txt");
    std::string line;
    while (std::getline(in, line)) {
      // Lines without "=" and lines starting with "#" are skipped. "Title = a.ttf" gives the key
      // "title" and the file "a.ttf" in the fonts folder; a file starting with "/" is taken as it
      // stands. A repeated key keeps its last accepted entry.
      const size_t eq = line.find('=');
      if (eq == std::string::npos || trim(line).rfind('#', 0) == 0) continue;
      const std::string key = lower(trim(line.substr(0, eq)));
      const std::string file = trim(line.substr(eq + 1));
      if (key.empty() || file.empty()) continue;
      const std::string full = file[0] == '/' ? file : fontsDir + "/" + file;
      std::vector<std::string> allowed = systemFontFolders();
      allowed.push_back(res.empty() ? fontsDir : res);
      if (!insideOneOf(full, allowed)) {
        print("Display: the font map names " + file + " for \"" + key +
              "\", which is outside the resource and system font folders; it is not used");
        continue;
      }
      fontMap_[key] = full;
    }
  }
  // A mapped file that does not exist counts as no mapping, so the search goes on to the next
  // step.
  auto mapped = [&](const std::string& key) -> std::string {
    auto it = fontMap_.find(key);
    return it != fontMap_.end() && isFile(it->second) ? it->second : "";
  };
  const std::string key = lower(fontName);
  if (auto f = mapped(key); !f.empty()) return f;
  // A font given as a file, in the fonts folder or the resource folder.
  if (!fontName.empty() && fontName.find("..") == std::string::npos) {
    for (const std::string& candidate : {fontsDir + "/" + fontName, res + "/" + fontName})
      if (isFile(candidate) && insideOneOf(candidate, {res.empty() ? fontsDir : res})) return candidate;
  }
  if (auto f = mapped("default"); !f.empty()) return f;
  return isFile(kFallbackFont) ? kFallbackFont : "";
}

// Returns a font owned by the cache, or null if none can be opened; callers must not close it.
// There are at most two attempts: the resolved file, then the fallback.
_TTF_Font* Display::font(const std::string& fontName, double size) {
  if (!fonts_->ttf) return nullptr;
  const int px = fontPixels(size);
  std::string file = fontFile(fontName);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (file.empty()) break;
    const std::string key = file + "|" + std::to_string(px);
    if (auto it = fonts_->fonts.find(key); it != fonts_->fonts.end()) return it->second;
    // Failure is remembered per file, not per size, so a file that would not open at 12 pixels is
    // not tried at 20 either, and its message appears once.
    if (!fonts_->failed.count(file)) {
      if (TTF_Font* f = TTF_OpenFont(file.c_str(), px)) {
        fonts_->fonts.emplace(key, f);
        return f;
      }
      print("Display: cannot open font " + file + ": " + TTF_GetError());
      fonts_->failed.insert(file);
    }
    // When the fallback itself has just failed or does not exist, the empty name ends the loop.
    file = file == kFallbackFont || !isFile(kFallbackFont) ? "" : kFallbackFont;
  }
  if (!fonts_->reportedNoFont) {
    fonts_->reportedNoFont = true;
    print("Display: no font for \"" + fontName + "\": text is measured by estimate and not drawn");
  }
  return nullptr;
}

// Without a font the estimate is 1.2 times the pixel size, rounded up: size 16 gives 19.2, so 20.
double Display::lineHeight(const std::string& fontName, double size) {
  if (TTF_Font* f = font(fontName, size)) return TTF_FontLineSkip(f);
  return std::ceil(fontPixels(size) * 1.2);
}

namespace {
double textWidth(TTF_Font* f, const std::string& s, double size) {
  if (s.empty()) return 0;
  if (f) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) == 0) return w;
  }
  // No font: about half an em per character.
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); i += charLen(s, i)) ++chars;
  // Counts characters, not bytes: five characters at size 15 give 37.5, rounded up to 38, whatever
  // their length in UTF-8.
  return std::ceil(chars * fontPixels(size) * 0.5);
}
}  // namespace

// Splits at line breaks first, then wraps each paragraph by itself. A width of 0 or less turns
// wrapping off. There is always at least one line: empty text gives one empty line, and a trailing
// line break adds another.
std::vector<std::string> Display::wrapLines(const std::string& rawText, const std::string& fontName, double size,
                                            double wrapWidth) {
  const std::string text = cleanUtf8(rawText);
  TTF_Font* f = font(fontName, size);
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    if (wrapWidth <= 0 || textWidth(f, para, size) <= wrapWidth) {
      lines.push_back(para);
    } else {
      // Greedy: whole words while they fit; a word wider than the line is cut between characters.
      std::string line;
      size_t i = 0;
      while (i < para.size()) {
        size_t j = para.find(' ', i);
        if (j == std::string::npos) j = para.size();
        const std::string word = para.substr(i, j - i);
        const std::string candidate = line.empty() ? word : line + " " + word;
        // With the estimate at size 20, each character is 10 wide. Wrapping "ab cde fg" at 60
        // keeps "ab cde", which is exactly 60, and moves "fg" to the next line.
        if (textWidth(f, candidate, size) <= wrapWidth) {
          line = candidate;
        } else {
          if (!line.empty()) {
            lines.push_back(line);
            line.clear();
          }
          if (textWidth(f, word, size) <= wrapWidth) {
            line = word;
          } else {
            for (size_t k = 0; k < word.size();) {
              const size_t len = charLen(word, k);
              const std::string next = line + word.substr(k, len);
              // The test for an empty line lets a single character wider than the limit stand
              // alone instead of pushing empty lines. At 10 per character and a width of 30,
              // "abcdefgh" gives "abc", "def" and "gh"; "gh" stays in line, so the next word may
              // join it.
              if (!line.empty() && textWidth(f, next, size) > wrapWidth) {
                lines.push_back(line);
                line = word.substr(k, len);
              } else {
                line = next;
              }
              k += len;
            }
          }
        }
        // Steps over the one space that ended the word. Further spaces give empty words, which are
        // kept inside a line but vanish at its start.
        i = j + 1;
      }
      lines.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

Point Display::measureText(const std::string& text, const std::string& fontName, double size, double wrapWidth) {
  const auto lines = wrapLines(text, fontName, size, wrapWidth);
  TTF_Font* f = font(fontName, size);
  double w = 0;
  for (const auto& l : lines) w = std::max(w, textWidth(f, l, size));
  // With wrapping on, the box takes the full wrap width even if every line is shorter.
  if (wrapWidth > 0) w = wrapWidth;
  return Point{w, lines.size() * lineHeight(fontName, size)};
}

// Text

void Text::setText(const std::string& t) {
  text_ = cleanUtf8(t);
  measure();
}

void Text::setFont(const std::string& font, double size) {
  font_ = font;
  fontSize_ = size > 0 ? size : 1;
  measure();
}

void Text::setWrapWidth(double w) {
  wrapWidth_ = std::max(0.0, w);
  measure();
}

// Refreshes lines, line height and size together; each setter calls it, so they match the current
// text, font and width. Without a display the text is kept as one unwrapped line with estimated
// sizes.
void Text::measure() {
  if (display) {
    lines_ = display->wrapLines(text_, font_, fontSize_, wrapWidth_);
    lineHeight_ = display->lineHeight(font_, fontSize_);
    const Point p = display->measureText(text_, font_, fontSize_, wrapWidth_);
    width_ = p.x;
    height_ = p.y;
  } else {
    lines_ = {text_};
    lineHeight_ = std::ceil(fontSize_ * 1.2);
    width_ = wrapWidth_ > 0 ? wrapWidth_ : std::ceil(text_.size() * fontSize_ * 0.5);
    height_ = lineHeight_;
  }
  touchContent();
}

std::shared_ptr<Text> Display::newText(const TextOptions& o) {
  auto t = std::make_shared<Text>();
  // Must be set before setText(), whose measure() needs it. The font fields are written directly
  // so that the text is measured once, with all its options in place.
  t->display = this;
  t->align = o.align;
  t->x = o.x;
  t->y = o.y;
  t->font_ = o.font.empty() ? "default" : o.font;
  t->fontSize_ = o.fontSize > 0 ? o.fontSize : 1;
  t->wrapWidth_ = std::max(0.0, o.width);
  t->setText(o.text);
  attach(t, o.parent);
  return t;
}

}  // namespace platform
