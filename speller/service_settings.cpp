#include "speller/service_settings.h"

#include <cstdlib>
#include <mutex>

#include "base/file_io.h"
#include "kavel/config.h"

namespace speller {
namespace {

struct SettingsState {
  std::mutex mutex;
  ServiceSettings settings;  // guarded by mutex
  // The extra bundle's bytes, read at the first request after a change.
  std::optional<base::Result<std::optional<std::string>>> caBundle;  // guarded by mutex
};

SettingsState& state() {
  static SettingsState s;
  return s;
}

std::string originFor(const char* host) {
  ServiceSettings settings = serviceSettings();
  if (!settings.origin.empty()) return settings.origin;
  return std::string("https://") + host;
}

}  // namespace

void loadServiceSettings() {
  ServiceSettings settings;
  if (const char* origin = std::getenv("KAVEL_SERVICE_ORIGIN")) settings.origin = origin;
  if (const char* ca = std::getenv("KAVEL_CA_FILE")) settings.caFile = ca;
  setServiceSettings(std::move(settings));
}

void setServiceSettings(ServiceSettings settings) {
  while (!settings.origin.empty() && settings.origin.back() == '/') settings.origin.pop_back();
  SettingsState& s = state();
  std::lock_guard lock(s.mutex);
  s.settings = std::move(settings);
  s.caBundle.reset();
}

ServiceSettings serviceSettings() {
  SettingsState& s = state();
  std::lock_guard lock(s.mutex);
  return s.settings;
}

std::string searchPageUrl() {
  return originFor(kavel::config::kSearchHost) + kSearchPath + "?" + kSearchQuery;
}

std::string spellerEndpointUrl() { return originFor(kavel::config::kSpellerHost) + kSpellerPath; }

std::string homePageUrl() { return originFor(kavel::config::kHomeHost) + "/"; }

base::Result<std::optional<std::string>> extraCaBundle() {
  SettingsState& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.caBundle) {
    if (s.settings.caFile.empty()) {
      s.caBundle = std::optional<std::string>();
    } else if (auto pem = base::readFile(s.settings.caFile); pem) {
      s.caBundle = std::optional<std::string>(std::move(*pem));
    } else {
      s.caBundle = base::fail(base::ErrorCode::kNetwork, "CA file " + pem.error().message);
    }
  }
  return *s.caBundle;
}

}  // namespace speller
