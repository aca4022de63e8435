#include "app/progress_bar.h"

#include <algorithm>

namespace app {

std::string progressLine(std::string_view name, const speller::Progress& progress, int width) {
  const int64_t total = std::max<int64_t>(progress.total, 0);
  const int64_t done = std::clamp<int64_t>(progress.done, 0, total);
  const int filled = total == 0 ? 0 : static_cast<int>(done * width / total);
  std::string line(name);
  line += " [" + std::string(filled, '#') + std::string(width - filled, '.') + "] ";
  line += std::to_string(done) + "/" + std::to_string(total) + " chunks";
  const int64_t seconds = std::max<int64_t>(progress.secondsLeft, 0);
  const std::string secs = std::to_string(seconds % 60);
  line += ", " + std::to_string(seconds / 60) + ":" + (secs.size() < 2 ? "0" : "") + secs + " left";
  if (progress.failed > 0) line += ", " + std::to_string(progress.failed) + " not checked";
  return line;
}

std::string redrawn(std::string_view line) { return "\r" + std::string(line) + "\x1b[K"; }

}  // namespace app
