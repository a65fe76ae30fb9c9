/*
 * Answers questions about a segment from its map of objects by id, and discards those objects when
 * the segment is destroyed. Three segments without a database serve the whole process.
 */
#include "platform/storage/segment.h"

#include "platform/storage/database.h"
#include "platform/storage/internal/load_scope.h"
#include "platform/storage/internal/runtime.h"
#include "platform/storage/internal/undo_log.h"

namespace {

// With no database, these never count as loading, and their service sets have no document's set
// behind them.
struct ProcessSegments {
  ZmoSegment transient{"Transient", nullptr, Zmo::kNotTransacted};
  ZmoSegment transacted{"Transacted", nullptr, Zmo::kTransacted};
  ZmoSegment templates{"Templates", nullptr, Zmo::kNotTransacted};
};

}  // namespace

ZmoSegment::ZmoSegment(std::string name, ZmoDatabase* database, Zmo::ETransacted transacted)
    : name_(std::move(name)),
      database_(database),
      transacted_(transacted == Zmo::kTransacted),
      interfaces_(database ? &database->Interfaces() : nullptr) {}

ZmoSegment::~ZmoSegment() {
  ZmoUndoLog::Forget(*this);
  // Objects() gives a separate list of references, which stays whole whatever happens to objects_
  // meanwhile. The undo log has let go of the segment before this.
  ZmoRuntime::Discard(Objects());
}

bool ZmoSegment::IsLoading() const { return database_ && database_->IsLoading(); }

std::vector<ZmoRef<>> ZmoSegment::Objects() const {
  std::vector<ZmoRef<>> objects;
  objects.reserve(objects_.size());
  for (const auto& [id, object] : objects_) objects.emplace_back(object);
  return objects;
}

ZmoRef<> ZmoSegment::Find(uint64_t id) const {
  const auto found = objects_.find(id);
  // An unknown id gives an empty reference. Finding an object does not yet note its state for a
  // transaction.
  return found == objects_.end() ? nullptr : found->second;
}

namespace Zmo {

ZmoSegment* TransientSegment(ETransacted transacted) {
  ProcessSegments& segments = Immortal<ProcessSegments>();
  return transacted == kTransacted ? &segments.transacted : &segments.transient;
}

ZmoSegment* TemplateSegment() { return &Immortal<ProcessSegments>().templates; }

}  // namespace Zmo
