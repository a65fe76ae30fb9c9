// What the host and other modules can ask about derives without linking to the module that makes
// them. That module supplies the service; the platform hands it every NlxNotificationField.
//
// A null object, an object of another kind and a missing link all give false, null or nothing.
#pragma once

#include <optional>
#include <vector>

#include "platform/geometry/matrix3d.h"
#include "platform/geometry/plane.h"
#include "platform/services/service.h"

class NlxNotificationField;
class QoxComponentDef;
class QoxDerivedCollector;
class QoxDerivedCopier;
class QoxFeature;
class QoxNode;
class QoxPart;

class SvxDerivedPartUtil : public SvxStaticService<SvxDerivedPartUtil> {
 public:
  static constexpr WyxGUID kId{"{44541EF0-3158-4F9F-9A98-32AB5501CAA5}"};

  using Object = ZmoRef<>;
  using Node = ZmoRef<QoxNode>;
  using Nodes = std::vector<Node>;
  using Feature = ZmoRef<QoxFeature>;
  using Part = ZmoRef<QoxPart>;
  using Derive = ZmoRef<QoxDerivedCollector>;

  enum class Links { kLiveOnly, kAny };
  struct MirrorAndScale {
    double scale = 1;
    std::optional<ZuGePlane> mirror_plane;
  };
  struct Transform {
    ZuGeMatrix3d matrix;
    bool mirrored = false;
  };

  // What an object is.
  virtual bool IsDerivedPart(const Object& object) const = 0;
  virtual bool IsDerivedPartCopier(const Object& object) const = 0;
  virtual bool IsDerivedAssembly(const Object& object) const = 0;
  virtual bool IsDerivedAssemblyCopier(const Object& object) const = 0;
  // One whose part stands in for its source.
  virtual bool IsSubstituteDerivedAssembly(const Object& object) const = 0;
  // A derived assembly in reduced-memory mode.
  virtual bool IsFlaggedDerivedAssembly(const Object& object) const = 0;
  virtual bool IsDerivedOccFeature(const Object& object) const = 0;
  virtual bool IsVelormCollector(const Object& object) const = 0;
  // The copier of a derived part makes it.
  virtual bool IsDerivedPartNode(const Node& node) const = 0;

  // What a feature is. The first two are true for any of the three that follow.
  virtual bool IsDerivedBodyFeature(const Feature& feature) const = 0;
  virtual bool IsAnyDerivedBodyFeature(const Feature& feature) const = 0;
  virtual bool IsDerivedBodyCopierFeature(const Feature& feature) const = 0;
  virtual bool IsWorkBodyInitializerFeature(const Feature& feature) const = 0;
  virtual bool IsBodyInitializerFeature(const Feature& feature) const = 0;
  virtual bool IsReducedMemoryFeature(const Feature& feature) const = 0;
  virtual bool IsDerivedOccBooleanFeature(const Feature& feature) const = 0;
  virtual bool IsReducedMemoryOccFeature(const Feature& feature) const = 0;
  virtual bool IsBrokenDerivedBody(const Node& node) const = 0;

  // The derives of a part.
  virtual bool HasDerivedComponents(const Part& part, Links links) const = 0;
  // The same, counting derived assemblies only.
  virtual bool HasDerivedComponentsWithOption(const Part& part, Links links) const = 0;
  // Always false when `excluded` is set: the caller counts derives of that kind out.
  virtual bool HasDerivedVelormComponents(const Part& part, bool excluded) const = 0;
  virtual std::vector<Derive> GetPlainDerivedComponents(const Part& part) const = 0;
  // The definitions of the live derives, without those of derived parts whose source is missing.
  virtual Nodes GetDerivedComponentDefs(const Part& part) const = 0;
  // Of the document that holds the object.
  virtual std::vector<ZmoRef<QoxComponent>> GetReferencedComponents(const Object& object) const = 0;
  virtual bool HasDerivedParameters(const Object& object) const = 0;

  // From an object to the derive that made it. Sketch geometry stands for its sketch. The first
  // finds only what stands directly under a derived part; the second also takes a body.
  virtual Derive FindDerivedPart(const Node& node) const = 0;
  virtual Derive FindDerivedCollector(const Node& node) const = 0;
  virtual Derive FindDerivedPartOfParameter(const Part& part, const Node& parameter) const = 0;
  // The same among derived assemblies too.
  virtual Derive FindParameterOrigin(const Part& part, const Node& parameter) const = 0;
  virtual bool IsFromSameDerivedPart(const Node& a, const Node& b) const = 0;
  virtual Node FindDerivedBodyCollector(const Node& node) const = 0;
  // The tagging feature of the derived part, asked of a feature that writes a body that it tags;
  // null for any other node. The second insists on a feature that carries a derived body.
  virtual Feature FindBodyInitializerFeature(const Node& node) const = 0;
  virtual Feature GetBodyInitializerFeature(const Feature& feature) const = 0;

  // From an object to its source, by the four searches above in their order.
  virtual Node GetSourceObject(const Node& node) const = 0;
  virtual Node GetSourceObjectOfNode(const Node& node) const = 0;
  virtual Node GetSourceObjectOfParameter(const Part& part, const Node& parameter) const = 0;
  virtual Node GetSourceObjectOfParameterSource(const Part& part, const Node& parameter) const = 0;
  // The part whose bodies the node was derived from, while the link is live.
  virtual Part GetSourceBrepComponent(const Node& node) const = 0;
  // How the derive that holds the feature places its source. The transform of any other node is
  // the identity.
  virtual std::optional<MirrorAndScale> GetMirrorPlaneAndScale(const Node& node) const = 0;
  virtual Transform GetDerivedTransform(const Node& node) const = 0;

  // What a derive holds.
  virtual ZmoRef<QoxDerivedCopier> GetDerivedCopier(const Object& derive) const = 0;
  virtual std::optional<std::wstring> GetSourceDocumentPath(const Object& derive) const = 0;
  virtual Nodes CollectTargetNodes(const Object& derive) const = 0;
  // The solid features or, when there are none, the work-surface ones; and the first of them.
  virtual Nodes GetDerivedSolidOrWorkFeatures(const Object& derive) const = 0;
  virtual Feature GetFirstDerivedBodyFeature(const Object& derive) const = 0;
  virtual Nodes GetDerivedPartSurfaceFeatures(const Object& derive) const = 0;
  virtual std::vector<Feature> GetDerivedAssemblyOccurrenceFeatures(const Object& derive) const = 0;
  virtual Nodes GetOccurrenceCollectorChildren(const Object& derive) const = 0;
  // The occurrence features and folders of the derived assembly that holds the node, if that makes
  // one body of them all, as in reduced-memory and work-surface mode.
  virtual Nodes CollectOccurrenceNodes(const Node& node) const = 0;

  // The source that the definition stands for has changed.
  virtual void OnBaseChange(const ZmoRef<QoxComponentDef>& definition,
                            const NlxNotificationField& field) = 0;
  // The definitions of the part's derived parts no longer count as edited.
  virtual void ClearDerivedComponentEdits(const Part& part) = 0;
};
