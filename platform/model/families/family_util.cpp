/*
 * Reads the headings and cells of a part family and works out what one member looks like. The Is
 * functions resolve a heading to an object of the part or a cell to a word.
 * GetMemberBodiesAndGeoms applies a member's row to the part itself, recomputes it, copies out
 * bodies and objects, and lets destructors put the part back. Whatever is handed out must
 * therefore be taken while the row is still applied.
 */
#include "platform/model/families/family_util.h"

#include <algorithm>
#include <cwctype>

#include "platform/kernel/body.h"
#include "platform/model/attribute_sets/attribute_sets.h"
#include "platform/model/bodies/body.h"
#include "platform/model/compute/engine.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/brep_cache.h"
#include "platform/model/documents/notification.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/model/flat_pattern/flat_pattern.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/point3.h"
#include "platform/model/interfaces/comp_interface.h"
#include "platform/model/parameters/parameter_attributes.h"
#include "platform/model/parameters/real.h"

namespace QoxPartDeselUtil {
namespace {

bool SaysWord(const std::wstring& cell, const std::wstring& word) {
  // The sizes are compared first because std::equal takes its length from the cell alone and could
  // read past a shorter word. Case does not matter, but spaces do: "exclude" matches Exclude,
  // "Exclude " does not.
  return cell.size() == word.size() &&
         std::equal(cell.begin(), cell.end(), word.begin(),
                    [](auto a, auto b) { return std::towlower(a) == std::towlower(b); });
}

template <typename T>
ZmoRef<T> Labelled(const std::wstring& heading, const ZmoRef<QoxFragment>& fragment) {
  // An empty heading is refused, or it would match the first node that has an empty label.
  if (!fragment || heading.empty()) return {};
  for (const auto& node : fragment->GetNodesOf<T>())
    if (node->GetBrowserLabel() == heading) return node;
  return {};
}

// Gives the part back its stamp once what changed it is undone.
class KeptChangeStamp {
 public:
  // The stamp is taken here, so this object must be made before anything changes the part.
  explicit KeptChangeStamp(const ZmoRef<QoxPart>& part)
      : part_(part), stamp_(part->GetChangeStamp()) {}
  KeptChangeStamp(const KeptChangeStamp&) = delete;
  ~KeptChangeStamp() {
    if (part_) part_->RestoreChangeStamp(stamp_);
  }

 private:
  ZmoRef<QoxPart> part_;
  WyxGUID stamp_;
};

// What a row changed in the part, to put back.
class AppliedRow {
 public:
  explicit AppliedRow(const ZmoRef<QoxPart>& part) : fragment_(part->GetFragment()) {}
  AppliedRow(const AppliedRow&) = delete;
  // Puts back the saved expressions and suppressions, then recomputes once so that the bodies
  // follow. A feature is touched only where its state differs from the saved one.
  ~AppliedRow() {
    for (const auto& [parameter, expression] : expressions_)
      if (parameter) (void)parameter->SetExpression(expression);
    for (const auto& [feature, suppressed] : suppressions_)
      if (feature && feature->IsDirectlySuppressed() != suppressed) {
        if (suppressed)
          feature->SetDirectlySuppressed();
        else
          feature->SetUnsuppressed();
      }
    (void)QoxComputeEngine::Recompute(fragment_);
  }

  // Needs a data row at least as long as the heading, which IsUsable ensures. A parameter that
  // refuses its expression makes the result false, but the remaining cells are still applied.
  bool Apply(const QoxDeselRow& heading, const QoxDeselRow& data) {
    bool applied = true;
    for (size_t i = 0; i < heading.size(); ++i) {
      const std::wstring& cell = data[i].GetData();
      ZmoRef<QoxReal> parameter;
      ZmoRef<QoxNode> feature;
      // Parameters are tried first, so a heading that names both a parameter and a feature sets
      // the parameter. One that names neither changes nothing here.
      if (IsParameter(heading[i].GetData(), fragment_, parameter)) {
        // The old expression is saved before the new one is set, since the destructor has nothing
        // else to go back to.
        expressions_.emplace_back(parameter, parameter->GetExpression());
        applied &= parameter->SetExpression(cell).IsOk();
      } else if (IsFeature(heading[i].GetData(), fragment_, feature)) {
        suppressions_.emplace_back(feature, feature->IsDirectlySuppressed());
        // Exclude and Suppress have the same effect on a feature. A cell with any other word than
        // these and Include leaves it as it is.
        if (IsExclude(cell) || IsSuppress(cell))
          feature->SetDirectlySuppressed();
        else if (IsInclude(cell))
          feature->SetUnsuppressed();
      }
    }
    return applied;
  }

 private:
  ZmoRef<QoxFragment> fragment_;
  std::vector<std::pair<ZmoRef<QoxReal>, std::wstring>> expressions_;
  std::vector<std::pair<ZmoRef<QoxNode>, bool>> suppressions_;
};

// A transient copy of a parameter with the value that it has now, and what a derive of it reads
// beside the value: its name, its kind, its comment and its format.
ZmoRef<QoxNode> ParameterCopyOf(const ZmoRef<QoxReal>& parameter) {
  // The copy gets the computed value and not the expression, so it keeps the member's number after
  // the source goes back to its own.
  const auto copy = Zmo::New<QoxReal>(Zmo::TransientSegment(Zmo::kTransacted), nullptr,
                                      parameter->GetValue(), parameter->GetUnitType());
  (void)copy->SetName(parameter->GetName());
  copy->SetDocumentParameter(parameter->IsDocumentParameter());
  // Of the source's flags only the exported one is carried over.
  copy->SetFlag(parameter->GetFlags() & QoxParameterFlag::kExported);
  if (const auto comment = parameter->FindAttribute<QoxRealCommentAttribute>())
    Zmo::New<QoxRealCommentAttribute>(copy, copy, comment.Peek()->GetString());
  if (const auto format = parameter->FindAttribute<QoxFormatExportParamAttribute>())
    Zmo::New<QoxFormatExportParamAttribute>(copy, copy)->SetFormat(format.Peek()->GetFormat());
  return copy;
}

// A transient copy of a work feature where the member puts it.
template <typename Geometry, typename... Values>
ZmoRef<QoxNode> WorkFeatureCopyOf(const ZmoRef<Geometry>& feature, const Values&... values) {
  const auto copy = Zmo::New<Geometry>(Zmo::TransientSegment(Zmo::kTransacted), nullptr, values...);
  copy->SetFlag(feature->GetFlags());
  copy->SetBrowserLabel(feature->GetBrowserLabel());
  return copy;
}

// Kinds without a copy give null, and so do lines and points that belong to a 3D sketch. The
// geometry is read at the time of the call, so the member's row must be applied by then.
ZmoRef<QoxNode> MemberCopyOf(const ZmoRef<QoxNode>& source) {
  if (const auto parameter = ZmoCast<QoxReal>(source)) return ParameterCopyOf(parameter);
  if (const auto plane = ZmoCast<QoxPlane>(source))
    return WorkFeatureCopyOf(plane, plane.Peek()->GetPlane());
  if (const auto axis = ZmoCast<QoxLine3>(source); axis && !axis.Peek()->GetSketch3d())
    return WorkFeatureCopyOf(axis, axis.Peek()->GetRootPosition(), axis.Peek()->GetDirection());
  if (const auto point = ZmoCast<QoxPoint3>(source); point && !point.Peek()->GetSketch3d())
    return WorkFeatureCopyOf(point, point.Peek()->GetPoint());
  return {};
}

}  // namespace

// An internal parameter is still written to the output although the result is false, so callers
// must go by the result and not by the reference.
bool IsParameter(const std::wstring& heading, const ZmoRef<QoxFragment>& fragment,
                 ZmoRef<QoxReal>& parameter) {
  parameter = fragment ? ZmoCast<QoxReal>(fragment->Variables().Find(heading)) : nullptr;
  return parameter && !parameter->IsInternalParameter();
}

bool IsWorkFeature(const std::wstring& heading, const ZmoRef<QoxFragment>& fragment,
                   ZmoRef<QoxNode>& node, std::wstring& text) {
  const auto geometry = Labelled<QoxGeometry3>(heading, fragment);
  node = geometry;
  text = geometry ? heading : std::wstring();
  return !node.IsNull();
}

bool IsFeature(const std::wstring& heading, const ZmoRef<QoxFragment>& fragment,
               ZmoRef<QoxNode>& node) {
  node = Labelled<QoxFeature>(heading, fragment);
  return !node.IsNull();
}

// A heading that ends in ":Suppress" asks for suppression, a bare name for inclusion.
// "Mate1:Suppress" has 14 characters; without the suffix's 9 it leaves "Mate1", which is compared
// with the names of the interface definitions. The suffix and the name must match in case. Both
// outputs are reset first, so a failed search leaves a null node and kNoKuplet.
bool IsKuplet(const std::wstring& heading, const ZmoRef<QoxFragment>& fragment,
              ZmoRef<QoxNode>& node, KupletDataType& type) {
  static constexpr std::wstring_view kSuppression = L":Suppress";
  node = nullptr;
  type = kNoKuplet;
  if (!fragment) return false;
  const bool is_suppression = heading.ends_with(kSuppression);
  const std::wstring name =
      is_suppression ? heading.substr(0, heading.size() - kSuppression.size()) : heading;
  for (const auto& kuplet : fragment->GetNodesOf<QoxCompInterfaceConstraint>())
    if (kuplet->GetInterfaceDef() && kuplet->GetInterfaceDef()->GetName() == name) {
      node = kuplet;
      type = is_suppression ? kKupletSuppression : kKupletInclusion;
      return true;
    }
  return false;
}

bool WorkFeatureHasAssocElectricalAttrib(const ZmoRef<QoxGeometry3>& feature) {
  const auto sets = feature ? feature.Peek()->FindAttribute<QoxAttributeSetsAttribute>() : nullptr;
  return sets && sets.Peek()->Find(GetHarnessAttributeSetNameStr());
}

bool IsExclude(const std::wstring& cell) { return SaysWord(cell, L"Exclude"); }
bool IsInclude(const std::wstring& cell) { return SaysWord(cell, L"Include"); }
bool IsSuppress(const std::wstring& cell) { return SaysWord(cell, L"Suppress"); }

bool GetMemberBodiesAndGeoms(const ZmoRef<QoxPart>& part, const ZmoRef<QoxDeselRowDescriptor>& row,
                             MemberBodies* bodies, MemberBodies* flat_pattern_bodies,
                             MemberObjects& objects, MemberObjects& flat_pattern_objects,
                             ZmoRef<QoxBrepCacheAttribute>& flat_pattern_cache,
                             ZmoRef<QoxBrepCacheAttribute>& body_cache, std::wstring& text) {
  text.clear();
  flat_pattern_cache = {};
  body_cache = {};
  // When this refuses, the text and both caches are already cleared, while the body lists and
  // objects are as the caller passed them.
  if (!part || !row || !row->IsUsable()) return false;
  // The part computes for the member and back, and ends as it was: those who use it hear nothing,
  // and see it as unchanged.
  const NlxNotificationPreventer quiet(true);
  // The order of these three objects matters, as they are destroyed in reverse: the row is undone
  // and recomputed first, then the stamp is restored over whatever that changed, and notifications
  // resume last.
  const KeptChangeStamp kept(part);
  AppliedRow applied(part);
  bool ok = applied.Apply(row->GetHeadingRow(), row->GetDataRow());
  // The recompute runs even when a cell was refused. From here on a failure only turns the result
  // false, and the rest is still gathered, so outputs may be partly filled when this returns
  // false.
  ok &= QoxComputeEngine::Recompute(part->GetFragment()).Succeeded();

  if (bodies)
    for (const auto& body : part->GetSolidBodies()) {
      // The part's own bodies change again when the row is undone, so the caller gets copies in
      // the scratch partition, each paired with the node id of its source. They are appended to
      // what the list already holds.
      ObxBODY copy;
      if (obx::copy_body(body->GetModelerBody(), copy, ObxScratchPartition::GetScratchPartition())
              .Succeeded())
        bodies->emplace_back(body->GetNodeId(), copy);
      else
        ok = false;
    }
  // Without a flat pattern, or with a null list for its bodies, the text stays empty and the flat
  // pattern cache null.
  if (const auto flat_pattern = QoxFlatPattern::Of(part); flat_pattern && flat_pattern_bodies) {
    ObxBODY copy;
    const auto& source = flat_pattern->GetSourceBody();
    if (flat_pattern->IsComatose() || !flat_pattern->GetFlatBody())
      ok = false;
    else if (obx::copy_body(flat_pattern->GetFlatBody(), copy,
                            ObxScratchPartition::GetScratchPartition())
                 .Succeeded())
      flat_pattern_bodies->emplace_back(source ? source->GetNodeId() : 0, copy);
    else
      ok = false;
    text = row->GetMemberName();
    // The member's entries, kept with its flat solid in place of its solids.
    flat_pattern_cache = QoxBrepCacheAttribute::Make(nullptr, ObxBrepComponent(part));
    if (const auto store =
            ZmoCast<ObxBrepCacheStore>(flat_pattern_cache->GetBrepCacheComponent().GetHolder()))
      store->SetSolids(flat_pattern->GetFlatBody() ? std::vector{flat_pattern->GetFlatBody()}
                                                   : std::vector<ObxBODY>());
  }
  // Made before the return, because the destructors that follow it take the part back to its own
  // state.
  body_cache = QoxBrepCacheAttribute::Make(nullptr, ObxBrepComponent(part));
  // The row changes no work feature of the flat pattern: the member takes the source's own.
  (void)flat_pattern_objects;
  // The caller supplies the sources, and each gets its copy beside it, or null where MemberCopyOf
  // has none to give. A null does not make the result false.
  for (auto& [source, member] : objects) member = MemberCopyOf(source);
  return ok;
}

}  // namespace QoxPartDeselUtil
