#include "platform/base/resources.h"

#include <dlfcn.h>

#include <charconv>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/base/text.h"

namespace {

constexpr size_t kNumberDigits = 4;

struct Registration {
  std::shared_ptr<const WyxResourceLibrary> library;
  std::wstring name;
};

std::map<uint16_t, Registration>& Registered() {
  static std::map<uint16_t, Registration> registered;
  return registered;
}

const WyxResourceLibrary* LibraryOf(uint32_t id) {
  const uint16_t number = id >> 16 & 0x0FFF;
  if (const auto found = Registered().find(number); found != Registered().end())
    return found->second.library.get();

  static std::map<uint16_t, std::shared_ptr<const WyxResourceLibrary>> platform_libraries;
  const auto [entry, is_new] = platform_libraries.try_emplace(number);
  if (is_new) {
    entry->second = WyxResourceLibrary::Load(
        WyxUtil::GetLPResourceDLLPath(L"library_" + std::to_wstring(number)));
  }
  return entry->second.get();
}

const std::wstring* TextOf(uint32_t id) {
  const WyxResourceLibrary* library = LibraryOf(id);
  return library ? library->Find(uint16_t(id)) : nullptr;
}

std::wstring Unescaped(std::wstring text) {
  for (size_t at = text.find(L'\\'); at != text.npos; at = text.find(L'\\', at + 1)) {
    if (text[at + 1] == L'n')
      text.replace(at, 2, L"\n");
    else if (text[at + 1] == L't')
      text.replace(at, 2, L"\t");
  }
  return text;
}

std::wstring Filled(const std::wstring& pattern, const std::vector<std::wstring>& arguments) {
  std::wstring text;
  for (size_t at = 0; at < pattern.size(); ++at) {
    const wchar_t next = pattern[at + 1];
    if (pattern[at] != L'%' || next < L'1' || next > L'9') {
      text += pattern[at];
      continue;
    }
    if (const size_t index = next - L'1'; index < arguments.size()) text += arguments[index];
    ++at;
  }
  return text;
}

std::filesystem::path FindResourceFolder() {
  Dl_info platform{};
  dladdr(reinterpret_cast<const void*>(&FindResourceFolder), &platform);
  std::error_code ignored;
  const auto library = std::filesystem::weakly_canonical(platform.dli_fname, ignored);
  return library.parent_path().parent_path() / "share" / "tvqo";
}

}  // namespace

std::shared_ptr<const WyxResourceLibrary> WyxResourceLibrary::Load(const std::wstring& path) {
  std::ifstream file(Wyx::ToUtf8(path));
  if (!file) return nullptr;
  auto library = std::make_shared<WyxResourceLibrary>();
  for (std::string line; std::getline(file, line);) {
    if (line.size() <= kNumberDigits) continue;
    uint16_t number = 0;
    const char* end = line.data() + kNumberDigits;
    if (std::from_chars(line.data(), end, number, 16).ptr != end) continue;
    library->texts_.try_emplace(number, Unescaped(Wyx::FromUtf8(line.substr(kNumberDigits + 1))));
  }
  return file.bad() ? nullptr : library;
}

const std::wstring* WyxResourceLibrary::Find(uint16_t number) const {
  const auto found = texts_.find(number);
  return found == texts_.end() ? nullptr : &found->second;
}

namespace Wyx {

void RegisterDataFileLibrary(std::shared_ptr<const WyxResourceLibrary> library, uint16_t number,
                             std::wstring name) {
  Registered()[number] = {std::move(library), std::move(name)};
}

void UnregisterDataFileLibrary(uint16_t number) { Registered().erase(number); }

std::wstring DataFileLibraryName(uint16_t number) {
  const auto found = Registered().find(number);
  return found == Registered().end() ? std::wstring() : found->second.name;
}

bool HasWyxMessage(uint32_t id) { return TextOf(id) != nullptr; }

std::wstring LoadWyxMessage(uint32_t id, const std::vector<std::wstring>& arguments) {
  if (const std::wstring* pattern = TextOf(id)) return Filled(*pattern, arguments);
  wchar_t heading[24];
  std::swprintf(heading, std::size(heading), L"Message 0x%08X", id);
  std::wstring text = heading;
  for (const std::wstring& argument : arguments) text += L' ' + argument;
  return text;
}

}  // namespace Wyx

std::wstring WyxUtil::GetLPResourceDLLPath(const std::wstring& name) {
  static const std::filesystem::path folder = FindResourceFolder();
  return Wyx::FromUtf8((folder / Wyx::ToUtf8(name)).replace_extension(".txt").native());
}
