/*
 * Resolves a stored reference to another document's component, opening that document on demand.
 * RefdComponentIfOpen is the one test of identity: it is tried first, and again after the file has
 * been opened. Retarget records the document's id beside the reference, so another document found
 * under the same path is not taken for the source.
 */
#include "platform/model/documents/instance.h"

#include "platform/base/message.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/document.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(NlxInstance, "{42B81118-AA8B-4B90-89FB-63B16FFC15C3}");

void NlxInstance::Fields(ZmoFields& f) {
  f(source_);
  f(source_document_);
  f(bound_nodes_);
  f(design_view_);
  f(positional_rep_);
  f(level_of_detail_);
}

ZmoRef<QoxComponent> NlxInstance::RefdComponentIfOpen() const {
  const ZmoDatabase* document = Zmo::DatabaseOf(source_);
  return document && document->GetID() == source_document_ ? ZmoCast<QoxComponent>(source_)
                                                           : nullptr;
}

ZmoRef<QoxComponent> NlxInstance::RefdComponent() const {
  if (auto source = RefdComponentIfOpen()) return source;
  WyxResultMessageParent unheard;
  const bool is_open = CheckSource().IsOk();
  unheard.AbortMessages();
  return is_open ? RefdComponentIfOpen() : nullptr;
}

WyxResult NlxInstance::CheckSource() const {
  if (RefdComponentIfOpen()) return {};
  const std::wstring file = source_.GetTargetFile();
  if (file.empty()) return Wyx::Failure(L"The linked document is gone, and has no file.");
  NlxDocument* document = nullptr;
  if (const WyxResult opened = NlxDocument::Open(file, document); !opened.IsOk()) return opened;
  if (RefdComponentIfOpen()) return {};
  return Wyx::Failure(L"\"" + file + L"\" is another document than the one that was linked.");
}

WyxPathLocation NlxInstance::PathLoc() const {
  return Zmo::DatabasePathLocationOf(source_).value_or(WyxPathLocation());
}

void NlxInstance::Retarget(const ZmoRef<QoxComponent>& source) {
  const ZmoDatabase* document = Zmo::DatabaseOf(source);
  source_ = source;
  source_document_ = document ? document->GetID() : WyxGUID();
}

void NlxInstance::UnbindInvalidNodes() {
  const auto source = RefdComponent();
  // When the source cannot be opened the bindings stay as they are, since nothing shows which
  // nodes are gone.
  if (!source) return;
  const QoxFragment& fragment = *source.Peek()->GetFragment().Peek();
  // The id 0 stands for the whole component and not for a node, so it is exempt. With {0, 4, 9}
  // bound and only node 4 still there, {0, 4} remains.
  std::erase_if(bound_nodes_,
                [&](uint32_t id) { return id != kWholeComponent && !fragment.GetNode(id); });
}
