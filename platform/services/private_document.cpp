#include "platform/services/private_document.h"

#include <algorithm>

#include "platform/kernel/body.h"
#include "platform/kernel/partition.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/services/document_services.h"
#include "platform/storage/database.h"

class SvxPrivateDocument::Service : public SvxGetPrivateFragment {
 public:
  Service(const ZmoRef<QoxFragment>& owner, const QoxBodies& copies)
      : owner_(owner), copies_(copies) {}

  ZmoRef<QoxFragment> GetPrivateFragment(const ZmoRef<QoxBody>& body) const override {
    return std::ranges::find(copies_, body) != copies_.end() ? owner_ : nullptr;
  }

 private:
  ZmoRef<QoxFragment> owner_;
  const QoxBodies& copies_;
};

SvxPrivateDocument::SvxPrivateDocument(const ZmoRef<QoxPart>& part)
    : database_(std::make_unique<ZmoDatabase>()) {
  ZmoSegment* const segment = database_->MainSegment();
  const auto holder = QoxPart::Create(segment);
  database_->SetRoot(holder);
  if (!part) return;

  for (const auto& solid : part.Peek()->GetSolidBodies()) {
    const auto copy = Zmo::New<QoxBody>(holder, holder->GetFragment());
    ObxBODY kernel_copy;
    const WyxResult copied =
        obx::copy_body(solid->GetModelerBody(), kernel_copy, obx::PartitionOfZmoSegmented(copy));
    if (copied.Succeeded())
      copy->SetModelerBody(kernel_copy);
    else if (result_.Succeeded())
      result_ = copied;
    copies_.push_back(copy);
  }
  service_ = std::make_shared<Service>(part.Peek()->GetFragment(), copies_);
  database_->Interfaces().Add(SvxGetPrivateFragment::kId, service_);
}

SvxPrivateDocument::~SvxPrivateDocument() {
  database_->Interfaces().Clear();
  database_->Close();
}
