// What the features of a component leave on its solids beyond the solids themselves: the data of
// the holes that a feature made, by the feature's node id. A later feature that moves the wall of
// such a hole keeps the data true to the wall. A brep cache keeps the same for solids that it holds
// itself (see brep_cache.h).
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "platform/kernel/entity.h"
#include "platform/model/core/attribute.h"

#include <vector>

class ObxBrepCacheStore;
class QoxComponent;

// One feature's entry; its kind says what it holds.
class ObxBrepFeature : public QoxAttribute {
  ZMO_CLASS(ObxBrepFeature, QoxAttribute);

 public:
  uint32_t GetFeatureId() const { return feature_id_; }
  // The same entry on another holder.
  virtual ZmoRef<ObxBrepFeature> CopyTo(const ZmoRef<QoxObject>& holder) const = 0;

 protected:
  ObxBrepFeature() = default;
  ObxBrepFeature(const ZmoRef<QoxObject>& holder, uint32_t feature_id);

 private:
  void Fields(ZmoFields& f);

  uint32_t feature_id_ = 0;
};

struct ObxHoleData {
  double diameter = 0;
};

// The holes of one feature, each by the tag of its wall (see QoxExtrusionUtil).
class ObxBrepHoleLite : public ObxBrepFeature {
  ZMO_CLASS(ObxBrepHoleLite, ObxBrepFeature);

 public:
  ObxBrepHoleLite(const ZmoRef<QoxObject>& holder, uint32_t feature_id)
      : ObxBrepFeature(holder, feature_id) {}

  // False, and `data` untouched, for a tag it holds nothing for.
  bool GetData(uint32_t hole_tag, ObxHoleData& data) const;
  void SetData(uint32_t hole_tag, const ObxHoleData& data);
  ZmoRef<ObxBrepFeature> CopyTo(const ZmoRef<QoxObject>& holder) const override;

 private:
  ObxBrepHoleLite() = default;
  void Fields(ZmoFields& f);

  std::map<uint32_t, double> diameters_;
};

// The entries of a component, or of a brep cache. The solids are those of the part, or the copies
// that the cache keeps.
class ObxBrepComponent {
 public:
  ObxBrepComponent() = default;
  explicit ObxBrepComponent(const ZmoRef<QoxComponent>& component);
  explicit ObxBrepComponent(const ZmoRef<ObxBrepCacheStore>& cache);

  bool IsNull() const { return !holder_; }
  const ZmoRef<QoxObject>& GetHolder() const { return holder_; }
  // Null when the feature left nothing.
  ZmoRef<ObxBrepFeature> Find(uint32_t feature_id) const;
  // The feature's holes, made when it has none yet.
  ZmoRef<ObxBrepHoleLite> AddHoles(uint32_t feature_id) const;
  std::vector<ZmoRef<ObxBrepFeature>> GetEntries() const;
  std::vector<ObxBODY> GetSolids() const;

  // Drops every entry, and the solids of a cache. A part's own solids stay.
  void RemoveAll() const;
  // Takes the entries of `from` in place of its own; a cache takes copies of its solids too.
  void Assign(const ObxBrepComponent& from) const;

 private:
  ZmoRef<QoxObject> holder_;
};

namespace QoxExtrusionUtil {

// The tag by which a hole's data knows its wall: the sketch curve that the wall was swept from, as
// the wall's name says. None for a face without a name.
std::optional<uint32_t> ConvertObxFaceToBrepHoleTag(const ObxFACE& face);

}  // namespace QoxExtrusionUtil
