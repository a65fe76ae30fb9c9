// What every feature's compute does alike: finding its feature and part, judging its inputs,
// reporting failure, and handing over its tool body.
//
// The engine undoes a feature that ends comatose, so a compute only has to return.
#pragma once

#include <optional>

#include "platform/kernel/partition.h"
#include "platform/model/compute/context_attributes.h"
#include "platform/model/compute/preview_packet.h"
#include "platform/model/diagnoses/feature_diagnoses.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/naming/tag_managers.h"

class FeatureRun {
 public:
  // `source` is what the feature's own errors carry, such as "Main/Combine". Empties the feature's
  // tool-body cache.
  FeatureRun(QoxComputeContext& context, const char* source);

  QoxComputeContext& Context() const { return context_; }
  const ZmoRef<QoxFeature>& Feature() const { return feature_; }
  // Null for a feature that is not in a part.
  const ZmoRef<QoxPart>& Part() const { return part_; }
  const FqxFeatureIdentifier& Identifier() const { return identifier_; }
  // Where the feature makes its bodies.
  const ObxPartition& Partition() const { return partition_; }
  // Where the faces that merge during the compute are recorded, while the feature has a tool-body
  // cache or the context an accumulator; null otherwise. The cache and the accumulator get a copy
  // with the tool.
  const FqxFaceMergeRegister* Merges() const { return merges_ ? &*merges_ : nullptr; }
  // Null unless this is a preview with a packet of that class.
  template <typename Packet>
  Packet* PreviewPacket() const {
    return QoxFeaturePreviewComputeCcAttribute::GetPreviewPacket<Packet>(context_);
  }

  // The names that the feature was handed for what it makes, while it computes; null when it was
  // handed none, and in a preview, whose entities are thrown away.
  QoxComputeStateGeneratedNameAttribute* HandedNames() const;
  // The feature's tag options for the key (QoxFeatureUtil::TagOptionsOf), with the names that it
  // was handed.
  FqxTagOptions TagOptions(uint32_t key, uint32_t otherwise,
                           ObxTaggingScope scope = ObxTaggingScope::kAll) const;
  // The same for a feature that keeps no tagging scheme of its own.
  FqxTagOptions TagOptions() const;
  // The node ids of the features that made the faces: those whose names the compute matches.
  static QoxComputeStateGeneratedNameAttribute::InputIds OwnersOf(
      const std::vector<ObxFACE>& faces);

  // Lets the feature take on the health of its inputs. Their diagnoses become the feature's, or the
  // causes of one that it reports later. False also when the context names no feature.
  bool InputsHealthy();
  // The same for a feature that computes on with sick inputs: false only when it is comatose.
  bool InputsUsable();
  WyxResult FailOnInputs(WyxStatus status = Wyx::kInputMissing);

  WyxResult Error(uint32_t code,
                  std::source_location where = std::source_location::current()) const {
    return WyxResult(code, source_, where);
  }
  // Each returns the result. Fail makes the feature comatose, and Warn sick.
  template <typename Diagnosis = QoxDiagFeatureModelingFailure>
  WyxResult Fail(const WyxResult& result) {
    feature_->SetComatose();
    return Report(Diagnosis(feature_), result);
  }
  template <typename Diagnosis = QoxDiagFeatureModelingFailure>
  WyxResult Fail(uint32_t code, std::source_location where = std::source_location::current()) {
    return Fail<Diagnosis>(Error(code, where));
  }
  // For an error whose own text says all there is to say.
  WyxResult FailPlainly(uint32_t code,
                        std::source_location where = std::source_location::current()) {
    feature_->SetComatose();
    return Error(code, where);
  }
  template <typename Diagnosis>
  WyxResult Warn(const WyxResult& result) {
    feature_->SetSick();
    return Report(Diagnosis(feature_), result);
  }

  // Leaves a copy in the feature's tool-body cache, if it has one.
  WyxResult CacheToolBody(const ObxBODY& tool, QoxOperation operation) const;
  // When the context has an accumulator, gives it the tool, and the feature is done.
  bool Accumulate(const ObxBODY& tool, QoxOperation operation) const;
  // Tells the part of a body that the feature changed, and of a rollback that it changed it in.
  void NoteModified(const ZmoRef<QoxBody>& body) const;
  // Tells the part when the history is rolled back and the compute's effects are kept.
  void NoteRollback() const;
  // The legacy flag of offset-based features, of the part's document.
  bool UsesLegacyOffsets() const;
  // After a boolean that succeeded: fails with TvxMessage::kNothingLeft when it emptied the body,
  // so that the engine restores it. Success otherwise.
  WyxResult FailIfEmptied(const ObxBODY& body);

 private:
  WyxResult Report(WyxDiagnosis diagnosis, const WyxResult& result);

  QoxComputeContext& context_;
  const char* source_;
  ZmoRef<QoxFeature> feature_;
  ZmoRef<QoxPart> part_;
  FqxFeatureIdentifier identifier_;
  ObxPartition partition_;
  std::optional<WyxDiagnosis> input_failure_;
  std::optional<FqxFaceMergeRegister> merges_;
  std::optional<FqxFaceMergeRegisterScope> recording_;
};
