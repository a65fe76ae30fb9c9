// The record, on the target bodies of a derive, of which derived body went into which.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/model/core/attribute.h"

class QoxBody;
class QoxDerivedPartCopier;

// Ties its body to one feature. In the first entry the body is the feature's own target; in the
// second, it took in the feature's target.
class QoxBodySuccessorAttribute : public QoxAttribute {
  ZMO_CLASS(QoxBodySuccessorAttribute, QoxAttribute);

 public:
  enum Which { kFirst, kSecond };

  struct Entry {
    uint32_t feature_id = 0;
    bool consumed = false;

    bool operator==(const Entry&) const = default;
  };

  explicit QoxBodySuccessorAttribute(const ZmoRef<QoxBody>& body);

  // Writes the body's attribute that has this feature in that entry, or else a new one.
  static void AttachIfNecessary(const ZmoRef<QoxBody>& body, Which which, Entry entry);
  // Appends each of the bodies once for every attribute of it that has this entry.
  static void Select(const std::vector<ZmoRef<QoxBody>>& bodies, Which which, Entry entry,
                     std::vector<ZmoRef<QoxBody>>& selected);

  const Entry& Get(Which which) const { return which == kFirst ? first_ : second_; }
  // Writing the second entry marks the first as consumed, so that it matches no body in use.
  void Set(Which which, Entry entry);

 private:
  QoxBodySuccessorAttribute() = default;
  void Fields(ZmoFields& f);

  Entry first_;
  Entry second_;
};

namespace QoxDerivedPartUtil {

// Writes the record for a derive that was stored without one.
void AttachBodySuccessorAttributes(const ZmoRef<QoxDerivedPartCopier>& copier);

}  // namespace QoxDerivedPartUtil
