// The browser node of a derived part: what the derive made stands under it.
#pragma once

#include <string>

#include "platform/derive/collector.h"
#include "platform/model/parameters/real.h"

class QoxDerivedCompKeyBuilder;
class QoxDerivedPartCopier;

class QoxDerivedPart : public QoxDerivedCollector {
  ZMO_CLASS(QoxDerivedPart, QoxDerivedCollector);

 public:
  QoxDerivedPart(const ZmoRef<QoxFragment>& fragment, std::wstring label);

  static constexpr uint32_t GetObjectType() { return 0x500A700; }
  ZmoRef<QoxDerivedPartCopier> GetDerivedPartCopier() const;
  // The key builder of the source part; null without a copier.
  ZmoRef<QoxDerivedCompKeyBuilder> GetPrimaryKey() const;

  // The user suppresses its features or its link, and it follows them.
  bool CanBeSuppressed() const { return false; }

  // What the derive has made of each kind.
  QoxReals GetParameters() const;
  QoxNodes GetSketches() const;
  QoxNodes GetSketches3d() const;

  bool IsSyncSheetMetalStyles() const { return Has(CollectorFlag::kSyncSheetMetalStyles); }
  void SetSyncSheetMetalStyles(bool on) { Set(CollectorFlag::kSyncSheetMetalStyles, on); }

  // Sick, with an error that names them, when solid features of the derive have failed.
  WyxResult Compute(QoxComputeContext* context) override;
  void OnClearSharedStateSetup() override;

 protected:
  QoxDerivedPart() = default;

 private:
  WyxResult PostRestore(ZmoMetaContext& context);

  WyxResult ReportFailedFeatures();
};
