#include "module/derive/imports/imported_occ_key_builder.h"

#include <algorithm>

#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/storage/meta_type_library.h"
#include "platform/derive/import_context.h"
#include "platform/storage/loading.h"

TVQO_DEFINE(QoxImportedBodyOccFeatKeyBuilder, "{35BBE64D-5765-48BB-BEF0-E6E42D0AB4B1}");

namespace {

constexpr const wchar_t* kLoadingContextName = L"QoxImportedBodyOccFeatKeyBuilders";

// Frees the bodies of the key builders that are in no import, and so have no use for them.
class QoxImportedBodyOccFeatKeyBuilderLoadingContext : public ZmoSegmentLoadingContextZmoRef {
 public:
  void Complete() override {
    for (size_t i = 0; i < Objects(); ++i)
      if (const auto key = ZmoCast<QoxImportedBodyOccFeatKeyBuilder>(Object(i)))
        key->RemoveAllBodies();
  }
};

class QoxImportedBodyOccFeatKeyBuilderLoadingContextFac
    : public ZmoSegmentLoadingContextZmoRefFactory {
 public:
  QoxImportedBodyOccFeatKeyBuilderLoadingContextFac()
      : ZmoSegmentLoadingContextZmoRefFactory(kLoadingContextName) {}

  std::unique_ptr<ZmoSegmentLoadingContextZmoRef> Create(ZmoSegment&) override {
    return std::make_unique<QoxImportedBodyOccFeatKeyBuilderLoadingContext>();
  }
};

QoxImportedBodyOccFeatKeyBuilderLoadingContextFac g_loading_context_factory;

}  // namespace

void QoxImportedBodyOccFeatKeyBuilder::Fields(ZmoFields& f) { f(bodies_, NotCloned{}); }

WyxResult QoxImportedBodyOccFeatKeyBuilder::PostRestore(ZmoMetaContext&) {
  std::erase_if(bodies_, [](const BodyKey& body) { return !body; });
  for (const BodyKey& body : bodies_) body->SetParent(this);
  if (auto* context = IsFuture() ? nullptr : Zmo::SegmentLoadingContextZmoRef(kLoadingContextName))
    context->Add(this);
  return {};
}

// Each of the two frees its own bodies, so they cannot share them.
WyxResult QoxImportedBodyOccFeatKeyBuilder::PostClone(
    const QoxImportedBodyOccFeatKeyBuilder& source, ZmoCloneCommander&) {
  for (const BodyKey& body : source.bodies_) {
    BodyKey twin;
    if (WyxResult copied = body.Peek()->Duplicate(this, twin); !copied.Succeeded()) return copied;
    AddBody(twin);
  }
  return {};
}

void QoxImportedBodyOccFeatKeyBuilder::BeforeDestroy() {
  RemoveAllBodies();
  QoxBodyOccFeatKeyBuilder::BeforeDestroy();
}

void QoxImportedBodyOccFeatKeyBuilder::AddBody(const BodyKey& body) {
  if (!body || std::ranges::count(bodies_, body) != 0) return;
  if (const auto former = body->GetOwner()) former->RemoveBody(body);
  body->SetParent(this);
  bodies_.push_back(body);
}

void QoxImportedBodyOccFeatKeyBuilder::RemoveBody(const BodyKey& body) {
  const BodyKey removed = body;  // it may be an element of the list
  if (std::erase(bodies_, removed) != 0 && removed) removed->SetParent({});
}

void QoxImportedBodyOccFeatKeyBuilder::RemoveAllBodies() {
  for (const BodyKey& body : std::exchange(bodies_, {})) Zmo::Destroy(body);
}

QoxImportedBodyOccFeatKeyBuilder::BodyKey
QoxImportedBodyOccFeatKeyBuilder::GetImportedSingleBodyKey(const std::string& path) const {
  for (const BodyKey& key : bodies_)
    if (key.Peek()->GetKeyString() == path) return key;
  return {};
}

QoxImportedBodyOccFeatKeyBuilder::BodyKey QoxImportedBodyOccFeatKeyBuilder::GetBodyKey(
    const ObxBODY& body) const {
  for (const BodyKey& key : bodies_)
    if (key.Peek()->ContainBody(body)) return key;
  return {};
}

std::vector<ObxBODY> QoxImportedBodyOccFeatKeyBuilder::GetOccBodies() const {
  if (!IsFuture()) return QoxBodyOccFeatKeyBuilder::GetOccBodies();
  std::vector<ObxBODY> shown;
  for (const BodyKey& key : bodies_)
    if (!QoxAssociativeImportContext::HasInvisibleOverride(key))
      std::ranges::copy_if(key.Peek()->GetKernelBodies(), std::back_inserter(shown),
                           &ObxBODY::IsNotNULL);
  return shown;
}

bool QoxImportedBodyOccFeatKeyBuilder::GetAssyColOverride(std::wstring& name) {
  bool is_override = false;
  for (auto above = ZmoCast<QoxImportedBodyOccKeyBuilder>(GetKeyAbove()); above;
       above = above.Peek()->GetImportedParent()) {
    if (above.Peek()->GetLustrelAssetName().empty()) continue;
    name = above.Peek()->GetLustrelAssetName();
    is_override = true;
  }
  SetCol(is_override ? name : std::wstring(), is_override);
  return is_override;
}

void QoxImportedBodyOccFeatKeyBuilder::ApplyColor(const ObxBODY& body) {
  if (!IsFuture()) return QoxBodyOccFeatKeyBuilder::ApplyColor(body);
  std::wstring name;
  GetAssyColOverride(name);
  ApplyOverrideColor(name);
}

void QoxImportedBodyOccFeatKeyBuilder::OnCopyColor(const ObxBODY& source, const ObxBODY& copy,
                                                   const std::wstring& color, bool all_same) const {
  if (!IsFuture()) return QoxBodyOccFeatKeyBuilder::OnCopyColor(source, copy, color, all_same);
  if (const BodyKey key = GetBodyKey(source); key && !key.Peek()->GetLustrelAssetName().empty())
    ApplyColorToFaceColor(copy, key.Peek()->GetLustrelAssetName());
}

void QoxImportedBodyOccFeatKeyBuilder::OnDeleteTargetNodes() {
  const auto feature = GetFeature();  // the base forgets it
  QoxBodyOccFeatKeyBuilder::OnDeleteTargetNodes();
  if (!IsFuture()) return;
  if (feature) feature->SetKeyBuilder({});
  SetCachedBody({});
}
