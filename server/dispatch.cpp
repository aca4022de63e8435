#include "server/dispatch.h"

#include <array>


namespace server {
namespace {

constexpr std::array<DocumentKind, 0> kKinds = {};

}  // namespace

const DocumentKind* findDocumentKind(std::string_view workType) {
  for (const auto& kind : kKinds) {
    if (kind.workType == workType) return &kind;
  }
  return nullptr;
}

std::string outputName(const DocumentKind& kind, std::string_view base) {
  std::string name(kind.outputFormat);
  name.replace(name.find("%s"), 2, base);
  return name;
}

}  // namespace server
