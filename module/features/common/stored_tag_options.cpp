/*
 * Reads a feature's stored tagging versions into the options for its tag manager, with `unset`
 * where none is on record.
 */
#include "module/features/common/stored_tag_options.h"

#include "platform/model/features/feature_attributes.h"

FqxTagOptions StoredTagOptions(const ZmoRef<QoxFeature>& feature, uint32_t key, uint32_t unset) {
  FqxTagOptions options{.tagging_version = unset};
  const auto versions = feature ? feature->FindAttribute<QoxTaggingSchemeVersionAttribute>()
                                : ZmoRef<QoxTaggingSchemeVersionAttribute>();
  if (!versions) return options;
  const uint32_t stored = versions->GetVersionNumber(key);
  // A key without a version keeps `unset`, yet the naming version still comes from the attribute.
  if (stored != QoxTaggingSchemeVersionAttribute::kUnknownVersion) options.tagging_version = stored;
  options.naming_version = versions->GetNamingVersionNumber();
  return options;
}
