/*
 * Picks the message code for the way in which a derived object lost its source.
 */
#include "platform/model/diagnoses/derived_source_missing.h"

namespace {

constexpr uint32_t kNoLongerExported = 0xE0040507;
constexpr uint32_t kSourceBodyRemoved = 0xE0040508;
constexpr uint32_t kSourceBodyUnusable = 0xE0040509;

}  // namespace

QoxDiagDerivedSourceMissingFailure QoxDiagDerivedSourceMissingFailure::Construct(
    const ZmoRef<QoxNode>& derived, MissingType type) {
  if (type == kNotExported) return {kNoLongerExported, derived};
  // Any type but kNotExported and kBodyRemoved gets the code for an unusable body.
  return {type == kBodyRemoved ? kSourceBodyRemoved : kSourceBodyUnusable, derived};
}
