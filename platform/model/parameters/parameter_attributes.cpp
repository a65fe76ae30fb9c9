/*
 * Attributes that hang on a parameter and announce their changes through it, so that documents
 * deriving the parameter hear of them although nothing is computed. Setters announce only a real
 * difference, and removal is announced from BeforeDestroy.
 */
#include "platform/model/parameters/parameter_attributes.h"

#include <algorithm>
#include <utility>

#include "platform/model/parameters/scalar.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxRealCommentAttribute, "{CBF6C5D4-964B-4626-90D9-B88C1C75B148}");
ZMO_DEFINE(QoxFormatExportParamAttribute, "{13692519-B097-4F96-A1B7-9578AE4FA082}");
ZMO_DEFINE(QoxTableDrivenAttribute, "{1C7BB56C-CB77-4678-AABF-8FD9D8615180}");

namespace {

// An owner that is no QoxScalar fails the cast, and nothing is announced.
void AnnounceChangeOf(const QoxAttribute& attribute) {
  if (const auto parameter = ZmoCast<QoxScalar>(attribute.GetOwner()))
    parameter.Peek()->AnnounceChange();
}

// Taking one off changes the parameter as editing it does. A parameter that goes itself has
// emptied its list first, and announces nothing for what goes with it.
void AnnounceRemovalOf(const QoxAttribute& attribute) {
  const QoxObject* owner = attribute.GetOwner().Peek();
  if (owner && std::ranges::any_of(owner->GetAttributeChain(),
                                   [&](const auto& listed) { return listed.Peek() == &attribute; }))
    AnnounceChangeOf(attribute);
}

}  // namespace

QoxRealCommentAttribute::QoxRealCommentAttribute(const ZmoRef<QoxNode>& owner, std::wstring comment)
    : QoxAttribute(owner), comment_(std::move(comment)) {
  AnnounceChangeOf(*this);
}

void QoxRealCommentAttribute::SetString(const std::wstring& comment) {
  // The exchange stores the new text and yields the old one, so setting the same text again stays
  // silent.
  if (std::exchange(comment_, comment) != comment) AnnounceChangeOf(*this);
}

void QoxRealCommentAttribute::BeforeDestroy() {
  // Comes before the base class's own clean-up, because the test looks this attribute up in its
  // owner's list.
  AnnounceRemovalOf(*this);
  QoxAttribute::BeforeDestroy();
}

void QoxRealCommentAttribute::Fields(ZmoFields& f) { f(comment_); }

// Unlike a new comment, a new format announces nothing; the first SetFormat that differs from the
// defaults does.
QoxFormatExportParamAttribute::QoxFormatExportParamAttribute(const ZmoRef<QoxNode>& owner)
    : QoxAttribute(owner) {}

void QoxFormatExportParamAttribute::SetFormat(const Format& format) {
  if (std::exchange(format_, format) != format) AnnounceChangeOf(*this);
}

void QoxFormatExportParamAttribute::BeforeDestroy() {
  AnnounceRemovalOf(*this);
  QoxAttribute::BeforeDestroy();
}

void QoxFormatExportParamAttribute::Fields(ZmoFields& f) {
  f(format_.unit);
  f(format_.decimals);
  f(format_.show_unit);
  f(linked_status_);
}
