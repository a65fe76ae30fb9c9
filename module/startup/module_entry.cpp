/*
 * Starts and stops the module: attaching loads the text library, then registers the features and
 * the recognizers, and detaching undoes these steps in reverse order.
 */
#include "module/startup/module_entry.h"

#include "module/startup/feature_types.h"
#include "module/startup/template_recognizers.h"
#include "platform/base/resources.h"
#include "platform/base/trace.h"

namespace {

constexpr uint16_t kModuleLibraryNumber = 57;

bool Attach() {
  Wyx::Trace(L"TVQO.DLL Initializing!\n");
  auto texts = WyxResourceLibrary::Load(WyxUtil::GetLPResourceDLLPath(L"TvQoRes.dll"));
  if (!texts) {
    Wyx::Trace(L"TvQoRes not loaded");
    return false;
  }
  Wyx::RegisterDataFileLibrary(std::move(texts), kModuleLibraryNumber, L"TvQoRes");
  QoxFeatExtLib::QoxFeatureInterfaceMap::RegisterFeatures(ModuleFeatureTypes());
  AddTemplateExtractRecognizers();
  return true;
}

void Detach() {
  Wyx::Trace(L"TVQO.DLL Terminating!\n");
  RemoveTemplateExtractRecognizers();
  // The texts are still registered here, while ModuleFeatureTypes asks the interfaces for their
  // display names again.
  QoxFeatExtLib::QoxFeatureInterfaceMap::RemoveFeatures(ModuleFeatureTypes());
  Wyx::UnregisterDataFileLibrary(kModuleLibraryNumber);
}

}  // namespace

int TvQoModuleEntry(TvQoEntryReason reason) {
  if (reason == TvQoEntryReason::kProcessAttach) return Attach();
  if (reason == TvQoEntryReason::kProcessDetach) Detach();
  // Thread events change nothing and count as success.
  return true;
}
