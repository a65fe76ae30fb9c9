// Attributes that features carry.
#pragma once

#include <map>

#include "platform/kernel/entity.h"
#include "platform/model/core/attribute.h"
#include "platform/model/states/enum.h"
#include "platform/naming/face_merge.h"
#include "platform/naming/generated_names.h"
#include "platform/naming/versions.h"

// The feature makes a surface.
class QoxSurfaceFeatureAttr : public QoxAttribute {
  ZMO_CLASS(QoxSurfaceFeatureAttr, QoxAttribute);

 public:
  explicit QoxSurfaceFeatureAttr(const ZmoRef<QoxObject>& owner, uint32_t kind = 1)
      : QoxAttribute(owner), kind_(kind) {}

  uint32_t GetKind() const { return kind_; }
  void SetKind(uint32_t kind) { kind_ = kind; }

 private:
  QoxSurfaceFeatureAttr() = default;
  void Fields(ZmoFields& f);

  uint32_t kind_ = 1;
};

// A surface feature that stays associative to geometry of another part. The host keeps the health
// of that link here; a feature that it makes sick is sick or comatose too.
class QoxAssociativeFeatureAttr : public QoxAttribute {
  ZMO_CLASS(QoxAssociativeFeatureAttr, QoxAttribute);

 public:
  // The host has set the link aside while it repairs it: its health does not count.
  static constexpr uint32_t kSetAsideFlag = 0x40;

  explicit QoxAssociativeFeatureAttr(const ZmoRef<QoxObject>& owner) : QoxAttribute(owner) {}

  QoxHealth GetHealth() const { return health_; }
  void SetHealth(QoxHealth health) { health_ = health; }
  bool IsSick() const { return health_ == QoxHealth::kSick; }
  // Stored whole, bits unknown here included.
  bool IsFlagOn(uint32_t flags) const { return (flags_ & flags) != 0; }
  void SetFlag(uint32_t flags) { flags_ |= flags; }

 private:
  QoxAssociativeFeatureAttr() = default;
  void Fields(ZmoFields& f);

  QoxHealth health_ = QoxHealth::kHealthy;
  uint32_t flags_ = 0;
};

// The feature stands for all the bodies of a derive in reduced-memory mode, and brings none itself.
class QoxRMMFeatureAttribute : public QoxAttribute {
  ZMO_CLASS(QoxRMMFeatureAttribute, QoxAttribute);

 public:
  explicit QoxRMMFeatureAttribute(const ZmoRef<QoxObject>& owner) : QoxAttribute(owner) {}

 private:
  QoxRMMFeatureAttribute() = default;
};

// The feature is one step of a direct edit.
class QoxDirectFeatureChildAttr : public QoxAttribute {
  ZMO_CLASS(QoxDirectFeatureChildAttr, QoxAttribute);

 public:
  // The numbers are stored.
  enum class Kind : uint16_t { kOther = 0, kMove = 3, kRotate = 4, kSnapToBed = 6 };

  explicit QoxDirectFeatureChildAttr(const ZmoRef<QoxObject>& owner, Kind kind = Kind::kOther)
      : QoxAttribute(owner), kind_(kind) {}

  Kind GetKind() const { return kind_; }

 private:
  QoxDirectFeatureChildAttr() = default;
  void Fields(ZmoFields& f);

  Kind kind_ = Kind::kOther;
};

// The versions of the schemes by which the feature named its faces: its own, by key, and those of
// the naming library.
class QoxTaggingSchemeVersionAttribute : public QoxAttribute {
  ZMO_CLASS(QoxTaggingSchemeVersionAttribute, QoxAttribute);

 public:
  static constexpr uint32_t kUnknownVersion = 0xEFFF;

  QoxTaggingSchemeVersionAttribute(const ZmoRef<QoxObject>& owner, uint32_t key, uint32_t version,
                                   uint32_t naming_version = NamingVersion_LATEST(),
                                   uint32_t matching_version = MatchingVersion_LATEST());
  // The feature's version for the key; `otherwise` when it has none.
  static uint32_t VersionOf(const ZmoRef<QoxObject>& feature, uint32_t key, uint32_t otherwise);
  // On the feature's attribute, which is made if need be.
  static void SetVersionOf(const ZmoRef<QoxObject>& feature, uint32_t key, uint32_t version);

  uint32_t GetVersionNumber(uint32_t key) const;
  void SetVersionNumber(uint32_t key, uint32_t version) { versions_[key] = version; }
  void RemoveVersionNumber(uint32_t key) { versions_.erase(key); }
  uint32_t GetNamingVersionNumber() const { return naming_version_; }
  void SetNamingVersionNumber(uint32_t version) { naming_version_ = version; }
  uint32_t GetMatchingVersionNumber() const { return matching_version_; }
  void SetMatchingVersionNumber(uint32_t version) { matching_version_ = version; }

 private:
  QoxTaggingSchemeVersionAttribute() = default;
  void Fields(ZmoFields& f);

  std::map<uint32_t, uint32_t> versions_;
  uint32_t naming_version_ = NamingVersion_LATEST();
  uint32_t matching_version_ = MatchingVersion_LATEST();
};

// Asks the feature to leave its tool bodies here, so that they can be applied again elsewhere.
class QoxToolBodyCacheAttribute : public QoxAttribute {
  ZMO_CLASS(QoxToolBodyCacheAttribute, QoxAttribute);

 public:
  struct Data {
    ObxBODY body;
    QoxOperation operation = QoxOperation::kJoin;

    void Fields(ZmoFields& f);
  };

  explicit QoxToolBodyCacheAttribute(const ZmoRef<QoxObject>& owner) : QoxAttribute(owner) {}

  // Keeps a copy, since the caller goes on to consume the body. A null body says that the feature
  // changed the body that it works on itself, and left no tool to apply elsewhere.
  WyxResult PushData(const ObxBODY& body, QoxOperation operation);
  // Empties the bodies and the merges.
  void ClearData();
  const std::vector<Data>& GetDataStack() const { return data_; }
  // The faces that merged while the feature made its tool bodies, as survivor and lost name.
  const FqxFaceMergeRegister& GetFaceMergeRegister() const { return merges_; }
  void SetFaceMergeRegister(const FqxFaceMergeRegister& merges) { merges_ = merges; }

 protected:
  void BeforeDestroy() override;

 private:
  QoxToolBodyCacheAttribute() = default;
  void Fields(ZmoFields& f);

  std::vector<Data> data_;
  FqxFaceMergeRegister merges_;
};

// How far a feature that names the faces of a body made elsewhere has got: the next tag it gives,
// and whether the body still waits to be named.
class QoxBaseFeatureNamingAttribute : public QoxAttribute {
  ZMO_CLASS(QoxBaseFeatureNamingAttribute, QoxAttribute);

 public:
  explicit QoxBaseFeatureNamingAttribute(const ZmoRef<QoxObject>& owner, bool needs_tagging = true)
      : QoxAttribute(owner), needs_tagging_(needs_tagging) {}

  uint32_t GetTagValue() const { return tag_value_; }
  void SetTagValue(uint32_t value) { tag_value_ = value; }
  bool NeedsTagging() const { return needs_tagging_; }
  void SetNeedsTagging(bool needs) { needs_tagging_ = needs; }

 private:
  QoxBaseFeatureNamingAttribute() = default;
  void Fields(ZmoFields& f);

  uint32_t tag_value_ = 1;
  bool needs_tagging_ = true;
};

// The names that the feature's entities are to answer to, handed to it by a derive or by whatever
// made them first. Each compute of the feature hands them on to what it makes.
class QoxGeneratedNameAttribute : public QoxAttribute {
  ZMO_CLASS(QoxGeneratedNameAttribute, QoxAttribute);

 public:
  explicit QoxGeneratedNameAttribute(const ZmoRef<QoxObject>& owner, FqxGeneratedNames names = {})
      : QoxAttribute(owner), names_(std::move(names)) {}

  const FqxGeneratedNames& GetGeneratedNames() const { return names_; }
  void SetGeneratedNames(const FqxGeneratedNames& names) { names_ = names; }

 private:
  QoxGeneratedNameAttribute() = default;
  void Fields(ZmoFields& f);

  FqxGeneratedNames names_;
};
