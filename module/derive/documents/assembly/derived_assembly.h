// The browser node of a derived assembly, the folder under it for each derived occurrence, and the
// copier that keeps it in line with its source. They hold each other, and are one unit. While the
// derive computes, the copier also holds what the occurrences share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "module/derive/documents/assembly/shrinkwrap_settings.h"
#include "module/derive/documents/assembly/working_set.h"
#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/derive/derived_state.h"
#include "platform/model/assembly/occurrence.h"
#include "platform/model/browser/browser_collector.h"

class QoxDAInvalidNodeRefMigr;
class QoxDerivedAssemblyCopier;
class QoxDerivedCompKeyBuilder;
class QoxDerivedKeyBuilder;
class QoxDerivedObjKeyBuilder;
class QoxDerivedOccDataCollector;
class QoxFeature;
class QoxMatchedFace;
class QoxMultiDerivedEnt;
class HlxDerivedSrcKey;
class QoxSourceKey;
class TvxRootDerCompNode;

// The browser node. Under it stands a folder for each derived occurrence.
class QoxDerivedAssembly : public QoxDerivedCollector {
  ZMO_CLASS(QoxDerivedAssembly, QoxDerivedCollector);

 public:
  using Features = std::vector<ZmoRef<QoxFeature>>;
  enum Which { kAllFeatures, kUnsuppressedOnly };

  QoxDerivedAssembly(const ZmoRef<QoxFragment>& fragment, std::wstring label);

  ZmoRef<QoxDerivedAssemblyCopier> GetDerivedAssemblyCopier() const;

  const QoxShrinkwrapSettings& Shrinkwrap() const { return shrinkwrap_; }
  QoxShrinkwrapSettings& Shrinkwrap() { return shrinkwrap_; }
  bool IsRemoveInternalVoids() const {
    return shrinkwrap_.Has(ShrinkwrapFlag::kRemoveInternalVoids);
  }
  const std::wstring& GetRenamePrefix() const { return shrinkwrap_.rename_prefix; }
  bool IsShrinkwrap() const;
  void SetIsShrinkwrap(bool is);
  // Its part stands in for the source.
  bool IsSubstitute() const;
  bool IsCopyBodyOnJoinFail() const { return Has(CollectorFlag::kCopyBodyOnJoinFail); }
  void SetCopyBodyOnJoinFail(bool on) { Set(CollectorFlag::kCopyBodyOnJoinFail, on); }
  // Occurrences may have moved between the source's assemblies. Setting it asks for an update.
  bool IsAssyRestructure() const;
  void SetAssyRestructure(bool pending);
  uint32_t GetObjectType() const;

  // The lists are in browser order.
  std::vector<ZmoRef<QoxDerivedOccDataCollector>> GetOccurrenceDataCollectors() const;
  // Every QoxDerivedOccFeature that is not about to be deleted.
  Features GetOccurrenceFeatures(Which which = kAllFeatures) const;
  // The unsuppressed ones among those that are not healthy.
  Features GetFailedFeatures() const;
  // The features that bring composite surfaces.
  Features GetSurfAndCompFeatures() const;
  // The folder that holds the one body of a reduced-memory or work-surface derive.
  ZmoRef<QoxDerivedOccDataCollector> GetReducedMemoryBodyNode() const;
  // False only when the derive is known to take nothing but the assembly's own objects.
  bool HasOccDerived() const;

  // Sick, with an error that names them by source document, when occurrence features have failed.
  WyxResult Compute(QoxComputeContext* context) override;
  void Dump_Attributes(ZmoDumpAttrs& attributes) const override;

 private:
  QoxDerivedAssembly() = default;
  void Fields(ZmoFields& f);
  WyxResult PostRestore(ZmoMetaContext& context);
  // The layouts of older releases.
  void OlderFields(ZmoFields& f);
  WyxResult PostRestoreMigrate(ZmoMetaContext& context);
  void ZeroSettingsNotStoredAt(uint16_t revision);
  void EnrolInLoadingContext();

  WyxResult ReportFailedFeatures();
  void TakeMassProps() const;

  QoxShrinkwrapSettings shrinkwrap_;
};

// The browser folder of one derived occurrence, or of the one body of a reduced-memory derive.
class QoxDerivedOccDataCollector : public QoxBrowserCollector {
  ZMO_CLASS(QoxDerivedOccDataCollector, QoxBrowserCollector);

 public:
  QoxDerivedOccDataCollector(const ZmoRef<QoxFragment>& fragment, std::wstring name);

  static constexpr uint32_t GetObjectType() { return 0x500B000; }
  bool IsaDerivedPart() const { return true; }
  // Its default browser label.
  const std::wstring& GetName() const { return name_; }
  void SetName(std::wstring name) { name_ = std::move(name); }
  // That of the occurrence, or of the reduced-memory feature.
  const ZmoRef<QoxDerivedKeyBuilder>& GetKeyBuilder() const { return key_builder_; }
  void SetKeyBuilder(const ZmoRef<QoxDerivedKeyBuilder>& key_builder) {
    key_builder_ = key_builder;
  }
  bool IsReducedMemoryBodyNode() const;

  ZmoRef<QoxDerivedAssembly> GetDA() const;
  // Nothing, and kMixed, unless it is the folder of an occurrence.
  QoxOccurrencePtr GetOcc() const;
  DerivedState GetState() const;
  // The feature of the occurrence (a TvxOccurrenceFeature). Passes over one whose label begins
  // with "?", as upgrades mark those that they replace.
  ZmoRef<QoxFeature> GetDerivedOccFeature() const;
  QoxNodes GetSketches() const;
  void GetSketches(QoxNodes& sketches) const override;

  // Comatose while its feature is in error; hidden once it is empty.
  WyxResult Compute(QoxComputeContext* context) override;
  void MakeDefaultBrowserLabel() override { SetBrowserLabel(name_); }

 private:
  QoxDerivedOccDataCollector() = default;
  void Fields(ZmoFields& f);
  WyxResult PostRestoreMigrate(ZmoMetaContext& context);

  std::wstring name_;
  ZmoRef<QoxDerivedKeyBuilder> key_builder_;
};

// The key builder of a derived occurrence, as the derived assembly sees it: the occurrences
// implement it, and the assembly asks through it.
class TvxOccurrenceKey {
 public:
  // Null until a compute has found something to put in it.
  virtual const ZmoRef<QoxDerivedOccDataCollector>& GetDataCollector() const = 0;
  // Whether its folder shows in the browser.
  virtual bool IsBrowserVisible() const = 0;

  // Null for a key builder that is no occurrence's; this does not reach the key builder.
  static const TvxOccurrenceKey* Of(const ZmoRef<QoxDerivedKeyBuilder>& key);

 protected:
  ~TvxOccurrenceKey() = default;
};

// The feature that brings one occurrence into the part, as the derived assembly sees it: the
// occurrences implement it, and the assembly asks through it.
class TvxOccurrenceFeature {
 public:
  // What its default browser label is.
  virtual const std::wstring& GetName() const = 0;
  virtual void SetName(std::wstring name) = 0;

  // Whether the node is an occurrence's feature; this does not reach the node.
  static bool Is(const ZmoRef<QoxNode>& node) { return Peek(node) != nullptr; }
  // Null for a node that is no occurrence's feature; this does not reach the node.
  static const TvxOccurrenceFeature* Peek(const ZmoRef<QoxNode>& node);
  // The same, reaching the node as a change would.
  static TvxOccurrenceFeature* Of(const ZmoRef<QoxNode>& node);

 protected:
  ~TvxOccurrenceFeature() = default;
};

// What the copier takes over from the definition tree when it synchronizes. The root of the tree
// implements it, and the copier asks through it.
class TvxDATreeChoices {
 public:
  enum Check { kCheckOnce, kCheckAgain };

  virtual bool IsShrinkwrap() const = 0;
  virtual const QoxShrinkwrapSettings& Shrinkwrap() const = 0;
  virtual bool IsCopyBodyOnJoinFail() const = 0;
  // Excludes and simplifies as the options say. Once that has succeeded, later calls only make the
  // simplified bodies again, until one asks for a new check.
  virtual bool ApplyShrinkwrap(Check check) = 0;
  // Gives the folders of every occurrence the states that a shrinkwrap's export options ask for.
  virtual void ApplyExportOptions() = 0;
  // Hands the simplified bodies that the tree holds to the key builders of the occurrences under
  // the copier's root entry.
  virtual void PassPendingBodies(const ZmoRef<QoxMultiDerivedEnt>& root_ent) const = 0;
  // What an upgrade knows of the source of an object whose key has no node id.
  virtual ZmoRef<QoxSourceKey> GetInvNodeRef(const HlxDerivedSrcKey* key) const = 0;

 protected:
  ~TvxDATreeChoices() = default;
};

// Keeps the derived assembly in line with its source. While it computes, it also holds what the
// occurrences share.
class QoxDerivedAssemblyCopier : public QoxDerivedCopier, public TvxWorkingSetHolder {
  ZMO_CLASS(QoxDerivedAssemblyCopier, QoxDerivedCopier);

 public:
  enum Create { kExistingOnly, kCreate };

  QoxDerivedAssemblyCopier(const ZmoRef<QoxFragment>& fragment,
                           const ZmoRef<QoxComponentDef>& definition,
                           const ZmoRef<QoxDerivedAssembly>& assembly,
                           const ZmoRef<QoxTransform>& transform,
                           const ZmoRef<QoxDerivedTransformConstraint>& constraint);

  ZmoRef<QoxDerivedAssembly> GetDerivedAssembly() const;
  // The key builder of the source assembly itself, a QoxBodyOccKeyBuilder.
  ZmoRef<QoxDerivedCompKeyBuilder> GetPrimaryKey() const;
  // The key builder that has the object as its source or as its target.
  ZmoRef<QoxDerivedObjKeyBuilder> FindSrcKeyOf(const ZmoRef<>& object) const;
  bool GetDerivedObj(const ZmoRef<>& source, ZmoRef<>& derived) const override;
  // Finds nothing while the link is broken or suppressed.
  bool GetSourceObj(const ZmoRef<>& derived, ZmoRef<>& source) const override;

  QoxDAWorkingSet& WorkingSet() override { return working_set_; }
  const QoxDAWorkingSet& WorkingSet() const { return working_set_; }

  // The faces that a shrinkwrap leaves alone. The copier owns them, with their ids.
  const std::vector<ZmoRef<QoxMatchedFace>>& GetPreservedFaces() const { return preserved_faces_; }
  void SetPreservedFaces(std::vector<ZmoRef<QoxMatchedFace>> faces);
  void ClearPreservedFaces() { SetPreservedFaces({}); }
  // Makes the simplified bodies again, for features that compute without a synchronize.
  WyxResult RestorePendingBodies();

  // The bindings that wait for the next UpdateStructure.
  ZmoRef<QoxDAInvalidNodeRefMigr> GetDAInvalidNodeRefMigr(Create create);
  const ZmoRef<QoxDAInvalidNodeRefMigr>& GetInvalidNodeRefs() const { return invalid_node_refs_; }
  ZmoRef<QoxNode> FindSourceWithoutId(
      const ZmoRef<QoxDerivedKeyBuilder>& key_builder) const override;
  std::optional<bool> MatchSourceWithoutId(const ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                           const HlxDerivedSrcKey& key) const override;

  bool Synchronize(HlxRootDerivedNode& root, QoxNodeSet& nodes) override;
  // Applies the waiting bindings, and follows occurrences that have moved between assemblies.
  bool UpdateStructure(QoxNodeSet* nodes) override;
  bool OnProcessDiagnoses(const QoxDerivedObjDiagnosisVec& diagnoses) override;
  void GetDependencies(QoxDependencies& dependencies) const override;

 protected:
  std::unique_ptr<HlxRootDerivedNode> OnGetRootNode() const override;
  void BeforeDestroy() override;

 private:
  QoxDerivedAssemblyCopier() = default;
  void Fields(ZmoFields& f);
  // The layouts of older releases, which the upgrade of the derive takes from its packet.
  void OlderFields(ZmoFields& f);
  void FixPtrsMigrate(ZmoMetaContext& context);
  WyxResult PostRestoreMigrate(ZmoMetaContext& context);

  void TakeOptions(const TvxRootDerCompNode& tree, const TvxDATreeChoices& choices);
  void DropDerivedBodies();
  void RestructureByOccurrencePath();

  ZmoRef<QoxDAInvalidNodeRefMigr> invalid_node_refs_;
  std::vector<ZmoRef<QoxMatchedFace>> preserved_faces_;

  QoxDAWorkingSet working_set_;
};
