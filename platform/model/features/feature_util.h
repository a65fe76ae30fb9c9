// Adding, finding and deleting features.
#pragma once

#include <optional>

#include "platform/model/features/feature.h"
#include "platform/naming/tag_managers.h"

class QoxBody;
class QoxComputeContext;
class QoxPart;

namespace QoxFeatureUtil {

// A feature of that type at the end of the part's history, with defaults for the absent states.
// Null when the type has no template. It is computed by the next recompute.
ZmoRef<QoxFeature> AddFeature(const ZmoRef<QoxPart>& part, const WyxGUID& type,
                              const QoxStates& states);

// The feature of the tag's outermost entry; null when there is none.
ZmoRef<QoxFeature> GetFeature(const ZmoRef<QoxFragment>& fragment, const FqxFeatureTag& tag);

// The tag options of the feature: the naming version that it stored (the latest when it stored
// none), its tagging version for the key (`otherwise` when it has none), and the name table of its
// container.
FqxTagOptions TagOptionsOf(const ZmoRef<QoxFeature>& feature, uint32_t key, uint32_t otherwise,
                           ObxTaggingScope scope = ObxTaggingScope::kAll);

// A copy of the kept shape in the partition of `owner`, its entities tagged for the computing
// feature: what a feature that only holds a shape hands on as its result. Fails on a null shape.
WyxResult CopyTaggedShape(QoxComputeContext* context, const ZmoRef<QoxBody>& shape,
                          const ZmoRef<QoxNode>& owner, ObxBODY& copy);

// Destroys the nodes, those that their PreDeleteNotify adds, and the unnamed states that only they
// used or made. The part's stored solid body stays.
void DeleteNodes(const QoxNodeSet& nodes);
// The nodes of the fragment that go when those of `purged` are purged: they themselves, and each
// node that answers IsPurgeable, with what it names, until no further node answers.
QoxNodeSet CollectPurgeable(const ZmoRef<QoxFragment>& fragment, const QoxNodeSet& purged);

}  // namespace QoxFeatureUtil

namespace QoxFeatureMigrateUtil {

// From the days of one body to a part: state `index`, a body, becomes a QoxMatchedBody that holds
// it. An absent state gets the part's stored solid body. With `moved_to`, that state gets a
// QoxBodyStateSet instead and state `index` is left null. False when it is one already.
bool ChangeFeatureStateForMultiBody(const ZmoRef<QoxInstance>& feature, size_t index,
                                    std::optional<size_t> moved_to = {});
// The same for every state of an instance of a template made of features whose argument holds a
// QoxMatchedBody and that still holds a body. True when it changed any.
bool ChangeMotivaStateForMultiBody(const ZmoRef<QoxInstance>& instance);
// After its template was migrated, the instance must be computed again; the host gives the reason.
void MigrationMarkEdited(const ZmoRef<QoxInstance>& instance, uint32_t action);

}  // namespace QoxFeatureMigrateUtil
