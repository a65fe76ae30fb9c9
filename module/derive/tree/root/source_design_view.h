// What a definition tree asks of the design views of its source, be that a part or an assembly.
#pragma once

#include <optional>
#include <string>

#include "platform/model/assembly/passive_occ_path.h"
#include "platform/storage/ref.h"

class QoxComponent;
class QoxNode;

namespace TvxSourceDesignView {

bool Exists(const ZmoRef<QoxComponent>& source, const std::wstring& view);

// Whether the view shows an object of the occurrence at `path`; no answer without the service.
std::optional<bool> Shows(const ZmoRef<QoxComponent>& source, const std::wstring& view,
                          const QoxPassiveOccPath& path, const ZmoRef<QoxNode>& object);

}  // namespace TvxSourceDesignView
