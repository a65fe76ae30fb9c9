// Links chosen parameters of another document into this one, without a derived part around them.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "module/derive/tree/folder/folder_key_builder.h"
#include "platform/derive/copier.h"
#include "platform/model/parameters/real.h"

class SvxExport;

class QoxDerivedParameterCopier : public QoxDerivedCopier {
  ZMO_CLASS(QoxDerivedParameterCopier, QoxDerivedCopier);

 public:
  // The derived parameters follow at the next compute.
  QoxDerivedParameterCopier(const ZmoRef<QoxFragment>& fragment,
                            const ZmoRef<QoxComponentDef>& definition, const QoxScalars& sources);

  // Links exactly these from now on. A derived parameter that is dropped goes, unless it is in use:
  // it then stays as an ordinary one.
  void SyncParametersMap(const QoxScalars& sources);
  // Links `derived` to the source parameter of that node id, unless one is linked to it already.
  void AddParameter(uint32_t source_id, const ZmoRef<QoxReal>& derived) {
    parameters_.emplace(source_id, derived);
  }

  // Those that exist, in the order of the sources' node ids.
  QoxReals GetParameters(DerivedSide side) const;
  std::vector<uint32_t> GetSourceParametersNodeIds() const;
  ZmoRef<QoxReal> GetDerivedNode(const ZmoRef<QoxReal>& source) const;
  ZmoRef<QoxReal> GetSourceNode(const ZmoRef<QoxReal>& derived) const;

  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;
  // Always succeeds: a parameter that is no longer shared becomes a patient.
  WyxResult Compute(QoxComputeContext* context) override;

 private:
  // From the node id of a source parameter to the derived one, which is null until it is made.
  using ParameterMap = std::map<uint32_t, ZmoRef<QoxReal>>;

  QoxDerivedParameterCopier() = default;
  void Fields(ZmoFields& f);
  WyxResult PostRestoreMigrate(ZmoMetaContext& context);

  ZmoRef<QoxReal> SourceOf(uint32_t id) const;
  ParameterMap::iterator RemoveEntry(ParameterMap::iterator entry);
  void ExportSources(SvxExport& exporter) const;
  void ReportUnshared(SvxExport& exporter);
  void CopyParameters();

  ParameterMap parameters_;
};
