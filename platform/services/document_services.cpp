#include "platform/services/document_services.h"

#include "platform/model/assembly/assembly.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/documents/brep_features.h"
#include "platform/model/documents/part.h"
#include "platform/model/flat_pattern/flat_pattern.h"
#include "platform/storage/database.h"

namespace {

class ComponentService : public SvxComponent {
 public:
  explicit ComponentService(const ZmoRef<QoxComponent>& component) : component_(component) {}
  ZmoRef<QoxComponent> GetComponent() const override { return component_; }
  void ReportMemberLookup(bool failed) override { member_lookup_failed_ = failed; }
  bool HasFailedMemberLookup() const override { return member_lookup_failed_; }

 private:
  ZmoRef<QoxComponent> component_;
  bool member_lookup_failed_ = false;
};

class PartService : public SvxPart {
 public:
  explicit PartService(const ZmoRef<QoxPart>& part) : part_(part) {}
  ZmoRef<QoxPart> GetPart() const override { return part_; }
  ZmoRef<QoxFlatPattern> GetFlatPattern() const override { return QoxFlatPattern::Of(part_); }

 private:
  ZmoRef<QoxPart> part_;
};

class AssemblyService : public SvxAssembly {
 public:
  explicit AssemblyService(const ZmoRef<QoxAssembly>& assembly) : assembly_(assembly) {}
  ZmoRef<QoxAssembly> GetAssembly() const override { return assembly_; }

 private:
  ZmoRef<QoxAssembly> assembly_;
};

class PartBrepAccess : public SvxBody::BrepCacheAccess {
 public:
  explicit PartBrepAccess(const ZmoRef<QoxPart>& part) : part_(part) {}
  bool GetBrepComponentRef(int kind, ObxBrepComponent& component) const override {
    if (kind != kPartBrep || !part_) return false;
    component = ObxBrepComponent(ZmoRef<QoxComponent>(part_));
    return true;
  }

 private:
  ZmoRef<QoxPart> part_;
};

class BodyService : public SvxBody {
 public:
  explicit BodyService(const ZmoRef<QoxPart>& part) : part_(part), access_(part) {}
  std::vector<ObxBODY> GetModelerBodies() const override {
    return part_ ? part_.Peek()->GetSolidModelerBodies() : std::vector<ObxBODY>();
  }
  const BrepCacheAccess* GetBrepCacheAccess() const override { return part_ ? &access_ : nullptr; }

 private:
  ZmoRef<QoxPart> part_;
  PartBrepAccess access_;
};

class DocumentDataService : public SvxDocumentData {
 public:
  explicit DocumentDataService(const ZmoRef<QoxComponent>& component) : component_(component) {}
  bool UsesLegacyOffsets() const override {
    return component_ && component_.Peek()->UsesLegacyOffsets();
  }

 private:
  ZmoRef<QoxComponent> component_;
};

class HospitalService : public SvxHospital {
 public:
  bool IsPatient(const ZmoRef<QoxNode>& node) const override {
    return WyxHospital::IsPatient(node);
  }
};

template <typename Service>
std::shared_ptr<SvxInterface> MakeForPart(const ZmoRef<QoxComponent>& component) {
  const auto part = ZmoCast<QoxPart>(component);
  return part ? std::make_shared<Service>(part) : nullptr;
}

std::shared_ptr<SvxInterface> MakeForAssembly(const ZmoRef<QoxComponent>& component) {
  const auto assembly = ZmoCast<QoxAssembly>(component);
  return assembly ? std::make_shared<AssemblyService>(assembly) : nullptr;
}

const SvxDocumentOffer kOffers[] = {
    {SvxComponent::kId, [](const auto& of) { return std::make_shared<ComponentService>(of); }},
    {SvxPart::kId, MakeForPart<PartService>},
    {SvxBody::kId, MakeForPart<BodyService>},
    {SvxAssembly::kId, MakeForAssembly},
    {SvxHospital::kId, [](const auto&) { return std::make_shared<HospitalService>(); }},
    {SvxDocumentData::kId,
     [](const auto& of) { return std::make_shared<DocumentDataService>(of); }},
};

// The first release whose offsets are today's.
constexpr uint32_t kFirstReleaseWithoutLegacyOffsets = 9;

}  // namespace

bool SvxDocumentData::IsLegacyOffsetDocument(const ZmoRef<QoxComponent>& component) {
  if (!component) return false;
  const SvxDocumentData* data = Of(component);
  const ZmoDatabase* database = Zmo::DatabaseOf(component);
  return (data && data->UsesLegacyOffsets()) ||
         (database && database->WrittenBy().MajorRelease() < kFirstReleaseWithoutLegacyOffsets);
}
