// The texts behind message ids and result codes.
//
// A resource library is a UTF-8 file of lines "NNNN text", NNNN being the hexadecimal message
// number. In a text, %1 to %9 stand for arguments and \n and \t for themselves; a line that starts
// with # is a comment. The platform's own libraries are found by number; a module registers its.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class WyxResourceLibrary {
 public:
  // Null when the file cannot be read.
  static std::shared_ptr<const WyxResourceLibrary> Load(const std::wstring& path);

  const std::wstring* Find(uint16_t number) const;

 private:
  std::unordered_map<uint16_t, std::wstring> texts_;
};

namespace Wyx {

void RegisterDataFileLibrary(std::shared_ptr<const WyxResourceLibrary> library, uint16_t number,
                             std::wstring name);
void UnregisterDataFileLibrary(uint16_t number);
// The name that a library was registered under; empty when none is.
std::wstring DataFileLibraryName(uint16_t number);

bool HasWyxMessage(uint32_t id);
// An id without a text reads "Message 0x...", followed by the arguments.
std::wstring LoadWyxMessage(uint32_t id, const std::vector<std::wstring>& arguments = {});

}  // namespace Wyx

namespace WyxUtil {

using Wyx::LoadWyxMessage;

// The full path of the resource library `name`, in the folder that is installed with the platform.
// The name's extension, if any, is replaced by that of resource files.
std::wstring GetLPResourceDLLPath(const std::wstring& name);

}  // namespace WyxUtil

// A message id that converts to its text.
class WyxStringResource {
 public:
  constexpr WyxStringResource() = default;
  constexpr explicit WyxStringResource(uint32_t id) : id_(id) {}

  constexpr uint32_t Id() const { return id_; }
  std::wstring Text() const { return Wyx::LoadWyxMessage(id_); }
  operator std::wstring() const { return Text(); }

 private:
  uint32_t id_ = 0;
};
