// What the features of a derive in reduced-memory mode leave for each other and for the host.
#pragma once

#include <string_view>

#include "platform/kernel/entity.h"
#include "platform/model/compute/context_attributes.h"
#include "platform/storage/ref.h"

class QoxBody;

// A generic attribute on a kernel body: the node id of the feature that brought it.
inline constexpr std::string_view kQoxRMMFeatureIdAttribute = "RMMFeatId";

// The kernel body that stands for a body of the part until the derive's last feature has computed.
// It does not own it. A caller that wants it beyond one feature puts an empty one in its context.
class QoxComputeContextRMMBodySurrogateAttrib : public QoxComputeContextSurrogateAttrib {
 public:
  // Sets the context's attribute, which is added if need be.
  static void Offer(QoxComputeContext& context, const ObxBODY& body, const ZmoRef<QoxBody>& state) {
    auto* surrogate = context.GetAttribute<QoxComputeContextRMMBodySurrogateAttrib>();
    if (!surrogate) surrogate = &context.AddAttribute<QoxComputeContextRMMBodySurrogateAttrib>();
    surrogate->SetSurrogate(body, state);
  }
  // Once the derive's last feature has computed nothing stands in for the body: the context's own
  // attribute goes, and the caller's is emptied.
  static void Withdraw(QoxComputeContext& context) {
    if (context.RemoveAttribute<QoxComputeContextRMMBodySurrogateAttrib>()) return;
    if (auto* surrogate = context.GetAttribute<QoxComputeContextRMMBodySurrogateAttrib>())
      surrogate->SetSurrogate({}, {});
  }
};
