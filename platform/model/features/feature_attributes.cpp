/*
 * Registers the attributes with the store, lists the members that each one saves, and holds the
 * longer methods. The version attribute is reached through static calls that take a feature and
 * find or make its attribute. The tool body cache owns kernel bodies: it copies them on the way in
 * and deletes them when it is cleared or destroyed.
 */
#include "platform/model/features/feature_attributes.h"

#include "platform/kernel/body.h"
#include "platform/kernel/entity_wrapper.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxSurfaceFeatureAttr, "{AFB6DC78-D804-41F2-93CE-9219A03DF606}");
// It has no Fields below because it has no data: its presence on a feature is the whole message.
ZMO_DEFINE(QoxRMMFeatureAttribute, "{9F3B6D82-47C5-4A1E-B0D9-6E85A2C41F73}");
ZMO_DEFINE(QoxAssociativeFeatureAttr, "{6B46BC71-A1DD-46DB-8C8F-C5E35B69FCB8}");
ZMO_DEFINE(QoxDirectFeatureChildAttr, "{E56EFC94-E178-46AE-89DD-53EEC3864825}");
// Revision 0 had no naming and matching versions.
ZMO_DEFINE(QoxTaggingSchemeVersionAttribute, "{4219CD8D-2A66-4CD6-93C9-0AEDED6A070E}",
           .revision = 1, .reads_older = {0});
// Revision 0 had no merges.
ZMO_DEFINE(QoxToolBodyCacheAttribute, "{C8738197-BEA5-4F3D-B0C7-7A5745333FB2}", .revision = 1,
           .reads_older = {0});
ZMO_DEFINE(QoxBaseFeatureNamingAttribute, "{1F8E4A6B-7C2D-4E95-B3A1-6D9C2F5E8B47}");
ZMO_DEFINE(QoxGeneratedNameAttribute, "{6C0E93D7-4B1A-4F2E-9A58-2D7E1B3C8F64}");

void QoxAssociativeFeatureAttr::Fields(ZmoFields& f) {
  f(health_);
  f(flags_);
}

void QoxSurfaceFeatureAttr::Fields(ZmoFields& f) { f(kind_); }

void QoxDirectFeatureChildAttr::Fields(ZmoFields& f) { f(kind_); }

QoxTaggingSchemeVersionAttribute::QoxTaggingSchemeVersionAttribute(const ZmoRef<QoxObject>& owner,
                                                                   uint32_t key, uint32_t version,
                                                                   uint32_t naming_version,
                                                                   uint32_t matching_version)
    : QoxAttribute(owner),
      versions_{{key, version}},
      naming_version_(naming_version),
      matching_version_(matching_version) {}

// kUnknownVersion stands both for a feature without the attribute and for a key that the attribute
// lacks. With {7: 2} stored, key 7 gives 2, while key 8 gives `otherwise`.
uint32_t QoxTaggingSchemeVersionAttribute::VersionOf(const ZmoRef<QoxObject>& feature, uint32_t key,
                                                     uint32_t otherwise) {
  const auto versions = feature.Peek()->FindAttribute<QoxTaggingSchemeVersionAttribute>();
  const uint32_t version = versions ? versions.Peek()->GetVersionNumber(key) : kUnknownVersion;
  return version == kUnknownVersion ? otherwise : version;
}

// A new attribute also records the latest naming and matching versions, through the constructor's
// defaults; one that exists keeps those it has.
void QoxTaggingSchemeVersionAttribute::SetVersionOf(const ZmoRef<QoxObject>& feature, uint32_t key,
                                                    uint32_t version) {
  if (const auto versions = feature->FindAttribute<QoxTaggingSchemeVersionAttribute>())
    versions->SetVersionNumber(key, version);
  else
    Zmo::New<QoxTaggingSchemeVersionAttribute>(feature, feature, key, version);
}

uint32_t QoxTaggingSchemeVersionAttribute::GetVersionNumber(uint32_t key) const {
  const auto found = versions_.find(key);
  return found == versions_.end() ? kUnknownVersion : found->second;
}

void QoxTaggingSchemeVersionAttribute::Fields(ZmoFields& f) {
  f(versions_);
  // Since{1} goes with revision 1 and the readable revision 0 in this class's ZMO_DEFINE; change
  // them together.
  f(naming_version_, Since{1});
  f(matching_version_, Since{1});
}

WyxResult QoxToolBodyCacheAttribute::PushData(const ObxBODY& body, QoxOperation operation) {
  if (!body) {
    data_.push_back({{}, operation});
    return {};
  }
  ObxBODY copy;
  const WyxResult result = obx::copy_body(body, copy, ObxScratchPartition::GetScratchPartition());
  // A failed copy adds nothing, so it cannot be mistaken for the null entry made above.
  if (result.Succeeded()) data_.push_back({copy, operation});
  return result;
}

void QoxToolBodyCacheAttribute::ClearData() {
  // The list is taken out of data_ first, so the attribute refers to none of the bodies while they
  // are deleted.
  for (const Data& data : std::exchange(data_, {})) obx::delete_entity(data.body);
  merges_ = {};
}

void QoxToolBodyCacheAttribute::BeforeDestroy() {
  // The stack holds its own copies, which would otherwise outlive the attribute in the scratch
  // partition.
  ClearData();
  QoxAttribute::BeforeDestroy();
}

void QoxToolBodyCacheAttribute::Data::Fields(ZmoFields& f) {
  f(body);
  f(operation);
}

void QoxToolBodyCacheAttribute::Fields(ZmoFields& f) {
  f(data_);
  f(merges_, Since{1});
}

void QoxBaseFeatureNamingAttribute::Fields(ZmoFields& f) {
  f(tag_value_);
  f(needs_tagging_);
}

void QoxGeneratedNameAttribute::Fields(ZmoFields& f) { f(names_); }
