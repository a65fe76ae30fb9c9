/*
 * Finds, stores and removes named attribute sets on an object, all held in one
 * QoxAttributeSetsAttribute that is made when the first set is put. Reads go through Peek, and the
 * arrow is used only for Put and Remove.
 */
#include "platform/services/attrib_host.h"

#include <algorithm>

namespace {

class AttribHost : public SvxAttribHost {
 public:
  const QoxAttributeSets* FindAttribSets(const ZmoRef<QoxObject>& object) const override {
    const auto sets = object ? object.Peek()->FindAttribute<QoxAttributeSetsAttribute>() : nullptr;
    return sets ? &sets.Peek()->GetSets() : nullptr;
  }

  void PutAttribSet(const ZmoRef<QoxObject>& object, const QoxAttributeSet& set) override {
    if (!object) return;
    auto sets = object.Peek()->FindAttribute<QoxAttributeSetsAttribute>();
    if (!sets) sets = Zmo::New<QoxAttributeSetsAttribute>(object, object);
    // A set equal to the one present is not written again, so repeating a call changes nothing.
    if (const QoxAttributeSet* present = sets.Peek()->Find(set.name); !present || *present != set)
      sets->Put(set);
  }

  bool RemoveAttribSet(const ZmoRef<QoxObject>& object, const std::wstring& name) override {
    const auto sets = object ? object.Peek()->FindAttribute<QoxAttributeSetsAttribute>() : nullptr;
    // False when the object is null or has no set of that name; Remove is then not called.
    return sets && sets.Peek()->Find(name) && sets->Remove(name);
  }
};

const SvxDocumentOffer kOffer(SvxAttribHost::kId,
                              [](const auto&) { return std::make_shared<AttribHost>(); });

}  // namespace

const QoxAttributeSet* SvxAttribHost::FindAttribSet(const QoxAttributeSets& sets,
                                                    const std::wstring& name) {
  // The answer points into the caller's sets, so it is valid only while they live unchanged.
  const auto found = std::ranges::find(sets, name, &QoxAttributeSet::name);
  return found == sets.end() ? nullptr : &*found;
}
