// The unit of ownership and storage. A document has one or more; see also Zmo::TransientSegment.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/storage/interface_set.h"
#include "platform/storage/object.h"

struct ZmoSegmentContexts;

class ZmoSegment {
 public:
  ZmoSegment(std::string name, ZmoDatabase* database, Zmo::ETransacted transacted);
  ZmoSegment(const ZmoSegment&) = delete;
  ~ZmoSegment();

  const std::string& Name() const { return name_; }
  // Null for the transient and template segments.
  ZmoDatabase* Database() const { return database_; }
  bool IsTransacted() const { return transacted_; }
  bool IsLoading() const;

  size_t ObjectCount() const { return objects_.size(); }
  // In the order of their creation.
  std::vector<ZmoRef<>> Objects() const;
  template <typename T>
  std::vector<ZmoRef<T>> ObjectsOf() const {
    std::vector<ZmoRef<T>> found;
    for (const auto& [id, object] : objects_)
      if (const auto* typed = dynamic_cast<const T*>(object)) found.emplace_back(typed);
    return found;
  }
  // By ZmoRefBase::GetTargetIndex.
  ZmoRef<> Find(uint64_t id) const;

  // The services of this segment's objects. What it lacks is looked for in its document's set.
  SvxInterfaceSet& Interfaces() { return interfaces_; }

 private:
  friend struct ZmoRuntime;

  std::string name_;
  ZmoDatabase* database_;
  bool transacted_;
  std::map<uint64_t, ZmoIDed*> objects_;  // owned
  SvxInterfaceSet interfaces_;
  std::unique_ptr<ZmoSegmentContexts> contexts_;
};
