// The browser node of a derived assembly. Under it stands a folder for each derived occurrence.
#pragma once

#include <string>
#include <vector>

#include "module/derive/documents/assembly/shrinkwrap_settings.h"
#include "platform/derive/collector.h"

class QoxDerivedAssemblyCopier;
class QoxDerivedOccDataCollector;
class QoxFeature;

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

  WyxResult ReportFailedFeatures();
  void TakeMassProps() const;

  QoxShrinkwrapSettings shrinkwrap_;
};
