/*
 * Repacks the damaged bytes as a document file, opens it and, if that works, reads, recomputes and
 * saves its contents. Results along the way are dropped; the caller learns only whether the
 * document opened.
 */
#include "tests/damage/damaged_document.h"

#include "platform/derive/collector.h"
#include "platform/kernel/topology.h"
#include "platform/model/bodies/body.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/compute/engine.h"
#include "platform/model/core/fragment.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/documents/document.h"
#include "platform/model/parameters/real.h"
#include "platform/storage/internal/document_file.h"

namespace {

constexpr size_t kChecksumSize = 4;

void LookAt(const ZmoRef<QoxFragment>& fragment) {
  QoxBrowserUtil::GetAllBrowserNodesInOrderNoDups(fragment);
  for (const auto& node : fragment->GetNodes()) {
    node->GetBrowserLabel();
    node->IsBehind();
    for (const WyxDiagnosis& diagnosis : WyxHospital::DiagnosesOf(node)) diagnosis.FullText();
    if (const auto parameter = ZmoCast<QoxReal>(node)) parameter->GetExpression();
    // A null body is skipped before its modeler body is asked for faces.
    if (const auto body = ZmoCast<QoxBody>(node); body && !body->IsNull())
      obx::get_all_faces(body->GetModelerBody());
  }
}

// Every node is marked first, so that the one Recompute at the end finds them all edited.
void ComputeAgain(const ZmoRef<QoxFragment>& fragment) {
  for (const auto& node : fragment->GetNodes()) {
    node->MarkEdited();
    if (const auto derive = ZmoCast<QoxDerivedCollector>(node)) derive->SetOutOfDate();
  }
  (void)QoxComputeEngine::Recompute(fragment);
}

}  // namespace

bool UseDamagedDocument(const std::string& file, const std::filesystem::path& path) {
  // Anything under 12 + 4 = 16 bytes is refused, or the subtraction below would wrap round. For
  // 100 bytes, the contents are the 84 from offset 12.
  if (file.size() < kDocumentHeadSize + kChecksumSize) return false;
  const std::string contents =
      file.substr(kDocumentHeadSize, file.size() - kDocumentHeadSize - kChecksumSize);
  if (!Zmo::WriteDocumentFile(path, contents).Succeeded()) return false;

  NlxDocument* document = nullptr;
  const bool opened = NlxDocument::Open(Wyx::FromFilePath(path), document).IsOk();
  if (opened) {
    // This reference ends with the block, before CloseAll closes the document it points into.
    const ZmoRef<QoxFragment> fragment = document->GetComponent()->GetFragment();
    LookAt(fragment);
    ComputeAgain(fragment);
    (void)document->Save();
  }
  NlxDocument::CloseAll();
  std::filesystem::remove(path);
  return opened;
}
