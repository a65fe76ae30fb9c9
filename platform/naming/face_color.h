// Colours of faces, by style name. A face can have one of each kind; its own wins over its
// feature's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/kernel/entity.h"
#include "platform/naming/feature_identifier.h"

enum class FqxFFColorKind : uint16_t { kFeature = 1, kFace = 2 };

struct FFColorInfo {
  static FFColorInfo make(FqxFFColorKind kind, std::wstring name) {
    return {kind, std::move(name)};
  }

  FqxFFColorKind kind = FqxFFColorKind::kFace;
  std::wstring name;
};

struct FqxFFColorData {
  std::wstring name;
  FqxFeatureIdentifier feature;  // that attached it; may be empty
};

namespace FqxFFColorUtil {

std::optional<FqxFFColorData> GetFFColorData(FqxFFColorKind kind, const ObxFACE& face);
// Replaces the face's colour of that kind. Given a body, colours all its faces.
void AttachFFColorAttrib(const ObxENTITY& faces, const FFColorInfo& info,
                         const FqxFeatureIdentifier& feature = {});
// Removes the colour of that kind, whatever its name; from all faces of a body.
void DetachFFColorAttrib(const ObxENTITY& faces, FqxFFColorKind kind);
inline void DetachFFColorAttrib(const ObxENTITY& faces, const FFColorInfo& info) {
  DetachFFColorAttrib(faces, info.kind);
}

}  // namespace FqxFFColorUtil
