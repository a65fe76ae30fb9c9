/*
 * Fills both kinds of state set through one filter: the constructors and SetBodies hand their list
 * to Distinct before the base class stores it.
 */
#include "platform/model/bodies/matched_body.h"

#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxBodyStateSet, "{FDBC35F7-D68A-4856-8E8B-A40E6BE57E8D}");
ZMO_DEFINE(QoxMatchedBody, "{71B6A437-8BB6-4362-9712-2279CEBFCA71}");

namespace {

QoxStates Distinct(const QoxBodies& bodies) {
  WyxSequentialSet<ZmoRef<QoxBody>> distinct;
  // For {a, null, a} the result is {a}: the null fails the test and the set takes a once.
  for (const auto& body : bodies)
    if (body) distinct.Add(body);
  return QoxStates(distinct.begin(), distinct.end());
}

}  // namespace

QoxBodyStateSet::QoxBodyStateSet(const ZmoRef<QoxFragment>& fragment, const QoxBodies& bodies)
    : QoxStateSet(fragment, Distinct(bodies)) {}

void QoxBodyStateSet::SetBodies(const QoxBodies& bodies) { SetMembers(Distinct(bodies)); }

QoxMatchedBody::QoxMatchedBody(const ZmoRef<QoxFragment>& fragment, const QoxBodies& bodies)
    : QoxStateSet(fragment, Distinct(bodies)) {}

void QoxMatchedBody::SetBodies(const QoxBodies& bodies) { SetMembers(Distinct(bodies)); }

ZmoRef<QoxBody> QoxMatchedBody::GetBody() const {
  // Filtering by type may leave an empty list, whose front must not be read.
  const QoxBodies bodies = GetBodies();
  return bodies.empty() ? nullptr : bodies.front();
}
