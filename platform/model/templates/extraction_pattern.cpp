#include "platform/model/templates/extraction_pattern.h"

#include <algorithm>

#include "platform/storage/meta_type.h"

namespace {

using Filters = std::vector<QoxExtractionNodeFilter>;

// Whether stack[node...] fits filters[filter...]. An any first tries to take nothing, then one
// node more at a time; patterns are a few filters long, so the search stays small.
bool FitsFrom(const Filters& filters, size_t filter, const QoxExtractionNodeStack& stack,
              size_t node) {
  if (filter == filters.size()) return node == stack.size();
  if (filters[filter].GetKind() == QoxExtractionNodeFilter::Kind::kAny) {
    for (size_t taken = node; taken <= stack.size(); ++taken)
      if (FitsFrom(filters, filter + 1, stack, taken)) return true;
    return false;
  }
  return node < stack.size() && filters[filter].Matches(stack[node]) &&
         FitsFrom(filters, filter + 1, stack, node + 1);
}

}  // namespace

bool QoxExtractionNodeFilter::Matches(const ZmoRef<QoxNode>& node) const {
  if (kind_ == Kind::kAny) return true;
  if (!node) return false;
  const ZmoMetaType* type = Zmo::MetaTypeOf(node);
  return std::ranges::any_of(
             types_,
             [type](const ZmoMetaType* wanted) { return wanted && wanted->IsMetaBaseOf(type); }) ||
         std::ranges::any_of(tests_, [&node](Test test) { return test(node); });
}

bool QoxExtractionMetaPattern::Fits(const QoxExtractionNodeStack& stack) const {
  return FitsFrom(filters_, 0, stack, 0);
}
