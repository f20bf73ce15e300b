// Reads settings.ini and the DAWNLING_* environment overrides. Values never reach the console.
#include "core/settings.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/runtime.hpp"

namespace dawnling {
namespace {

// Ties a name in the file and an environment variable to one field. The pointer to member lets
// parse() and applyEnvironment() walk the same table, so a new setting needs just a field and a
// row.
struct Key {
  const char* name;
  const char* env;
  std::string Settings::*field;
};

const Key kKeys[] = {
    {"analytics_key", "DAWNLING_ANALYTICS_KEY", &Settings::analyticsKey},
    {"social_app_id", "DAWNLING_SOCIAL_APP_ID", &Settings::socialAppId},
    {"social_api_key", "DAWNLING_SOCIAL_API_KEY", &Settings::socialApiKey},
    {"service_url", "DAWNLING_SERVICE_URL", &Settings::serviceUrl},
    {"store_url", "DAWNLING_STORE_URL", &Settings::storeUrl},
    {"connection_test_host", "DAWNLING_CONNECTION_TEST_HOST", &Settings::connectionTestHost},
    {"social_page", "DAWNLING_SOCIAL_PAGE", &Settings::socialPage},
};

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  // A non-blank character exists at this point, so e is valid and not below b: for "  ab " b is 2,
  // e is 3 and the length is 2.
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

}  // namespace

Settings Settings::parse(const std::string& text, const std::string& sourceName) {
  Settings s;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = trim(raw);
    // Section headers are skipped like comments, so a key means the same under any section.
    if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
    // Splits at the first '=', so a value may contain more of them: "a=b=c" gives the key "a" and
    // the value "b=c".
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      platform::print(sourceName + ": line " + std::to_string(lineNo) + " is not \"key = value\"; ignored");
      continue;
    }
    std::string key = trim(line.substr(0, eq));
    std::string value = trim(line.substr(eq + 1));
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    bool known = false;
    for (const Key& k : kKeys) {
      if (key == k.name) {
        // A key given twice keeps its last value.
        s.*k.field = value;
        known = true;
      }
    }
    if (!known) platform::print(sourceName + ": unknown setting \"" + key + "\" on line " + std::to_string(lineNo));
  }
  return s;
}

Settings Settings::load(const std::string& iniPath) {
  Settings s;
  std::ifstream f(iniPath, std::ios::binary);
  if (f) {
    std::ostringstream buf;
    buf << f.rdbuf();
    s = parse(buf.str());
  } else {
    platform::print("settings.ini not found in the resource folder; the services run without keys");
  }
  // Applied last, and also when the file is missing, so the environment wins over the file.
  s.applyEnvironment();
  return s;
}

void Settings::applyEnvironment() {
  for (const Key& k : kKeys) {
    // Only an unset variable gives null; one set to an empty string replaces the value with an
    // empty one.
    if (const char* v = std::getenv(k.env)) this->*k.field = v;
  }
}

}  // namespace dawnling
