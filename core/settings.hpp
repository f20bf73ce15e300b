// The app's settings that the build leaves open (service keys, addresses): read from "settings.ini" of the
// resource folder, each overridable by an environment variable DAWNLING_<KEY>. Values are never printed.
#pragma once

#include <string>

namespace dawnling {

struct Settings {
  std::string analyticsKey;        // analytics_key, DAWNLING_ANALYTICS_KEY
  std::string socialAppId;         // social_app_id, DAWNLING_SOCIAL_APP_ID
  std::string socialApiKey;        // social_api_key, DAWNLING_SOCIAL_API_KEY
  std::string serviceUrl;          // service_url, DAWNLING_SERVICE_URL (device registration, feedback, stories)
  std::string storeUrl;            // store_url, DAWNLING_STORE_URL (rating prompt, other-story store page)
  std::string connectionTestHost;  // connection_test_host, DAWNLING_CONNECTION_TEST_HOST
  std::string socialPage;          // social_page, DAWNLING_SOCIAL_PAGE (the home menu's like button)

  // Reads the file (missing file: every value empty), then applies the environment. Unknown keys and
  // malformed lines are reported by line number only, never with their values.
  static Settings load(const std::string& iniPath);
  // Parses ini text: "key = value" lines, '#' or ';' comments, blank lines ignored, an optional [section].
  static Settings parse(const std::string& text, const std::string& sourceName = "settings.ini");
  void applyEnvironment();
};

}  // namespace dawnling
