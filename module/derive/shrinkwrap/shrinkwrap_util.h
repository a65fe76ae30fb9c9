// Small questions that a shrinkwrap, its editor and the derived assembly's copier share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/entity.h"
#include "platform/model/assembly/occurrence.h"
#include "platform/model/units/unit.h"

class QoxAssembly;
class QoxBody;
class QoxBoundedFaceId;
class QoxFragment;
class TvxRootDABaseNode;

// A preview of a shrinkwrap is being computed, until the first of these ends.
class TvxShrinkwrapPreviewComputeStackObject {
 public:
  TvxShrinkwrapPreviewComputeStackObject();
  TvxShrinkwrapPreviewComputeStackObject(const TvxShrinkwrapPreviewComputeStackObject&) = delete;
  ~TvxShrinkwrapPreviewComputeStackObject();
};

namespace TvxShrinkwrapUtil {

bool IsInPreviewCompute();

enum Digits { kDocumentPrecision, kTrimmed };

// Lengths as the fragment's document shows and reads them; the fragment may be null.
std::wstring Convert2String(double value, const ZmoRef<QoxFragment>& fragment,
                            const QoxUnitComplex& unit, Digits digits);
// A text that is no length reads as 1.
double Convert2Double(const std::wstring& text, const ZmoRef<QoxFragment>& fragment,
                      const QoxUnitComplex& unit);
double GetDoubleWithPrecision(double value, const ZmoRef<QoxFragment>& fragment,
                              const QoxUnitComplex& unit);

// A loop of circular edges, with a cylinder square to its face on one of them.
bool IsHoleLoop(const ObxLOOP& loop);
double GetLoopPerimeter(const ObxLOOP& loop);

// An id finds its entity again in the same body, in its copies and after a reload.
inline constexpr uint32_t kNoPassivatedId = 0xFFFFFFFF;
uint32_t GetPassivatedId(const ObxENTITY& entity);
// Leaves `ids` alone without a body.
void GetPassiveIDs(const std::vector<ObxFACE>& faces, const ObxBODY& body,
                   std::vector<uint32_t>& ids);
ObxENTITY Activate(const ObxBODY& body, uint32_t id);

// What has become of the named face in `body`; false when that is nothing.
bool GetCandidateFacesByNMMatch(const ZmoRef<QoxBoundedFaceId>& id, const ObxBODY& body,
                                std::vector<ObxFACE>& faces);
// The body node that holds the entity, in the part at the path; for the empty path, in `component`.
ZmoRef<QoxBody> GetLeafBody(const ZmoRef<QoxComponent>& component, const QoxOccurrencePath& path,
                            const ObxENTITY& entity);
// The same, but null unless the path leads from `assembly` to an occurrence.
ZmoRef<QoxBody> GetDirectBody(const ZmoRef<QoxAssembly>& assembly, const QoxOccurrencePath& path,
                              const ObxENTITY& entity);
// In the root's design view.
bool IsEntityVisible(const TvxRootDABaseNode* root, const ZmoRef<QoxBody>& body,
                     const QoxPassiveOccPath& path);

}  // namespace TvxShrinkwrapUtil
