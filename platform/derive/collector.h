// The browser node of a derive. It holds the options and the state of the link, and computes after
// the derive's features: it then finishes the delayed entities and reports what went wrong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/derive/object_diagnosis.h"
#include "platform/kernel/entity.h"
#include "platform/model/bodies/body.h"
#include "platform/model/browser/browser_collector.h"

class QoxBaseDerivedEnt;
class QoxComponentDef;
class QoxDerivedCopier;

enum class CollectorFlag : uint32_t {
  kSourceMissing = 0x1,
  kLinkSuppressed = 0x2,
  kOutOfDate = 0x4,
  kLinkBroken = 0x8,
  kSourceDisallowed = 0x10,
  kMergeFaces = 0x20,
  // Computes are updates that the source drives. Clear from the making or editing of the derive to
  // the end of its next compute, in which the source is told what to share.
  kSourceDriven = 0x40,
  kAssocDV = 0x80,
  kReducedMemory = 0x100,
  kWorkSurface = 0x200,
  kMaintainColor = 0x800,
  kCopyBodyOnJoinFail = 0x1000,
  kSyncSheetMetalStyles = 0x2000,
};

class QoxDerivedCollector : public QoxBrowserCollector {
  ZMO_CLASS(QoxDerivedCollector, QoxBrowserCollector);

 public:
  // The part of the flag word that says why the source cannot be used.
  enum EDerivedFlag : uint32_t {
    kSourceUsable = 0,
    kSourceMissing = 0x1,
    kSourceDisallowed = 0x10
  };
  // Requests to rewrite the labels of the derived bodies.
  enum ECopySourceLabelFlag : uint32_t { kRefreshLabels = 0x2000000, kCopyLabels = 0x4000000 };

  const ZmoRef<QoxDerivedCopier>& GetDerivedCopier() const { return copier_; }
  void SetDerivedCopier(const ZmoRef<QoxDerivedCopier>& copier) { copier_ = copier; }
  ZmoRef<QoxComponentDef> GetCompDef() const;

  // The name of the source, from which the browser label is made.
  const std::wstring& GetLabel() const { return label_; }
  void SetLabel(std::wstring label) { label_ = std::move(label); }

  bool Has(CollectorFlag flag) const { return (flag_word_ & static_cast<uint32_t>(flag)) != 0; }
  void Set(CollectorFlag flag, bool on);
  // The whole word, unknown bits included.
  uint32_t GetFlagWord() const { return flag_word_; }
  void SetFlagWord(uint32_t word) { flag_word_ = word; }
  // How the earliest releases placed the source.
  uint32_t GetLegacyTransformType() const;

  void SetMergeFacesFlag(bool on) { Set(CollectorFlag::kMergeFaces, on); }
  void SetReducedMemoryMode(bool on) { Set(CollectorFlag::kReducedMemory, on); }
  void SetDerivedAsWorkSurface(bool on) { Set(CollectorFlag::kWorkSurface, on); }
  void SetAssocDV(bool on) { Set(CollectorFlag::kAssocDV, on); }
  // The design view of the source: as chosen, and with the default one for an empty name.
  const std::wstring& GetDV() const { return design_view_; }
  std::wstring GetDVName() const;
  void SetDV(std::wstring name) { design_view_ = std::move(name); }

  bool DoCopyLabelFlag(ECopySourceLabelFlag flag) const { return (flag_word_ & flag) != 0; }
  void SetCopyLabelFlag(ECopySourceLabelFlag flag) { flag_word_ |= flag; }
  void ClearCopyLabelFlag(ECopySourceLabelFlag flag) { flag_word_ &= ~flag; }

  // The derive is an associative import, whose key builders are fed by the importer and not by a
  // source document.
  bool IsFuture() const { return is_future_; }
  void SetFuture(bool is_future) { is_future_ = is_future; }
  // An ordinary derive that its next compute is to hand over to an importer.
  bool NeedMigrateToFuture() const { return migrate_to_future_; }
  void SetNeedMigrateToFuture(bool needs) { migrate_to_future_ = needs; }

  // The source has changed: the next compute synchronizes with it.
  bool IsOutOfDate() const { return Has(CollectorFlag::kOutOfDate); }
  void SetOutOfDate();
  uint32_t GetDerivedFlag() const;
  void SetDerivedFlag(uint32_t flag);
  // Whether the source, or a document that it needs, cannot be opened; and the error that says so.
  bool IsSomethingMissing() const;
  WyxResult CheckSource() const;

  // The source is made from this document. No derive is built so, but files can be exchanged.
  bool IsSourceInstanceDisallowed() const;

  // The copier changes the state of the link: see its BreakLink and SuppressLink.
  bool IsLinkBroken() const { return Has(CollectorFlag::kLinkBroken); }
  void SetLinkBroken() { Set(CollectorFlag::kLinkBroken, true); }
  bool IsLinkSuppressed() const { return Has(CollectorFlag::kLinkSuppressed); }
  bool IsLinkLive() const { return !IsLinkBroken() && !IsLinkSuppressed(); }
  // The last compute before the link stops, in which a reduced-memory derive takes its copies.
  bool IsComputingDuringSuppressOrBreakLink() const { return is_leaving_source_; }
  // The features fetch their bodies from the source whenever they compute, and keep no copies.
  bool IsLiveReducedMemory() const;

  // With true, the next compute tells the source what to share; it then clears the request.
  void SetSharedStateSetup(bool needed) { Set(CollectorFlag::kSourceDriven, !needed); }
  virtual void OnClearSharedStateSetup() { SetSharedStateSetup(false); }

  // Patients stay listed until the next synchronize, and are handed to the copier's
  // OnProcessDiagnoses at every compute. A derived Kuplet gives the id of its source.
  void AddPatient(QoxDerivedObjDiagnosis::DiagType type, const ZmoRef<QoxNode>& node,
                  const QoxInterfaceId& id = QoxInterfaceId::NilGUID());
  bool IsInPatientList(const ZmoRef<QoxNode>& node) const;
  const QoxDerivedObjDiagnosisVec& GetPatients() const { return patients_; }
  void ClearPatients() { patients_.clear(); }
  // An object that the copier's latest compute could not bring up to date.
  void AddFailure(const std::wstring& name, const WyxResult& reason);
  void ClearFailures() { failures_.clear(); }
  const std::vector<std::wstring>& GetFailures() const { return failures_; }

  // The copier leaves the entity out; it is computed with the collector, after the features.
  void AddForDelayedCompute(const ZmoRef<QoxBaseDerivedEnt>& ent) { delayed_.Add(ent); }
  bool IsDelayed(const ZmoRef<QoxBaseDerivedEnt>& ent) const { return delayed_.Contains(ent); }

  // The collector is sick, and the result an error, when there are patients or failures.
  WyxResult Compute(QoxComputeContext* context) override;
  void GetDependencies(QoxDependencies& dependencies) const override;
  void PreDeleteNotify(QoxNodeSet& doomed) override;
  void MakeDefaultBrowserLabel() override;
  void Dump_Attributes(ZmoDumpAttrs& attributes) const override;

 protected:
  QoxDerivedCollector() = default;
  QoxDerivedCollector(const ZmoRef<QoxFragment>& fragment, std::wstring label);

 private:
  friend class QoxDerivedCopier;

  void Fields(ZmoFields& f);
  WyxResult ComputeAfterCopy(QoxComputeContext* context, bool has_copied);
  WyxResult ReportProblems();
  // Before an update, copies of the bodies that the derive's features wrote; after one that failed
  // in part, those copies in their place.
  QoxNodeSet DeriveFeatures() const;
  void KeepEarlierBodies();
  void PutBackEarlierBodies(const QoxNodeSet& features);
  void DropEarlierBodies();

  ZmoRef<QoxDerivedCopier> copier_;
  uint32_t flag_word_ = 0;
  std::wstring label_;
  std::wstring design_view_;
  bool is_future_ = false;
  bool migrate_to_future_ = false;
  QoxDerivedObjDiagnosisVec patients_;
  std::vector<std::wstring> failures_;

  bool is_leaving_source_ = false;
  bool has_copied_ = false;  // the copier has run since this last computed
  WyxSequentialSet<ZmoRef<QoxBaseDerivedEnt>> delayed_;
  ZmoUntracked<std::vector<std::pair<ZmoRef<QoxBody>, ObxBODY>>> earlier_bodies_;
};
