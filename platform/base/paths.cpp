#include "platform/base/paths.h"

#include <algorithm>

#include "platform/base/text.h"

WyxPath::Parts WyxPath::SplitInputPath(std::wstring_view input) {
  const size_t open = input.rfind(L'<');
  if (open == input.npos || !input.ends_with(L'>')) return {std::wstring(input), {}};
  return {std::wstring(input.substr(0, open)),
          std::wstring(input.substr(open + 1, input.size() - open - 2))};
}

std::wstring WyxPath::JoinInputPath(const Parts& parts) {
  if (parts.level_of_detail.empty()) return parts.file;
  return parts.file + L'<' + parts.level_of_detail + L'>';
}

WyxPath WyxPath::FromSystem(std::string_view bytes) { return WyxPath(Wyx::FromSystemBytes(bytes)); }

std::wstring WyxPath::DocName() const {
  return JoinInputPath({Wyx::FileNameOf(parts_.file), parts_.level_of_detail});
}

WyxPathLocation::WyxPathLocation(const WyxPath& path) {
  if (path.File().empty()) return;
  std::error_code ignored;
  system_path_ =
      std::filesystem::absolute(Wyx::ToFilePath(path.File()), ignored).lexically_normal();
  parts_ = {Wyx::FromFilePath(system_path_), path.LevelOfDetail()};
}

std::wstring WyxPathLocation::DisplayName() const {
  const std::wstring name = Wyx::FileNameOf(parts_.file);
  return parts_.level_of_detail.empty() ? name : name + L" (" + parts_.level_of_detail + L')';
}

namespace Wyx {

std::filesystem::path ToFilePath(std::wstring_view path) {
  std::string bytes = ToSystemBytes(path);
  std::ranges::replace(bytes, '\\', '/');
  return bytes;
}

std::wstring FromFilePath(const std::filesystem::path& path) {
  return FromSystemBytes(path.native());
}

std::string ShownPath(const std::filesystem::path& path) { return ToUtf8(FromFilePath(path)); }

std::wstring FolderOf(std::wstring_view path) {
  return std::wstring(path.substr(0, path.find_last_of(L"/\\") + 1));
}

std::wstring FileNameOf(std::wstring_view path) {
  return std::wstring(path.substr(path.find_last_of(L"/\\") + 1));
}

}  // namespace Wyx
