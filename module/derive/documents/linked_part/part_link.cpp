#include "module/derive/documents/linked_part/part_link.h"

#include <unistd.h>

#include "module/resources/message_ids.h"
#include "module/storage/meta_type_library.h"
#include "platform/base/paths.h"
#include "platform/services/transcript_mgr_util.h"
#include "platform/storage/database.h"
#include "platform/storage/migrator.h"

TVQO_DEFINE(QoxOleLink, "{4924C18A-9601-11D2-B7A6-0060B0879432}", .revision = 1,
            .reads_older = {0});
TVQO_DEFINE(QoxPartLink, "{4924C189-9601-11D2-B7A6-0060B0879432}", .revision = 1,
            .reads_older = {0});

namespace {

constexpr const char* kSource = "Derived/LinkedPart";

// The link of revision 0 had no database id: it named the one file it could.
constexpr uint16_t kOleLinkRevisionWithDatabaseId = 1;
constexpr uint32_t kOnlyLinkedFile = 1;
// Since revision 1 a part link stores nothing of its own: every one that a document holds is of
// revision 0, and becomes a base feature while the document loads.
constexpr uint16_t kPartLinkRevisionWithoutNames = 1;

WyxResult NoObjectLinking(const QoxPartLink&, const std::wstring& file_name,
                          std::shared_ptr<QoxLinkServer>&) {
  return WyxResult::PostResultN(TvxMessage::kLinkNeedsObjectLinking, kSource, {file_name});
}

QoxLinkBinder& InstalledBinder() {
  static QoxLinkBinder binder = NoObjectLinking;
  return binder;
}

}  // namespace

namespace QoxLinkBinding {

QoxLinkBinder Replace(QoxLinkBinder binder) {
  QoxLinkBinder previous = std::move(InstalledBinder());
  InstalledBinder() = binder ? std::move(binder) : NoObjectLinking;
  return previous;
}

}  // namespace QoxLinkBinding

void QoxOleLink::Fields(ZmoFields& f) {
  f(handle_);
  if (f.Revision() < kOleLinkRevisionWithDatabaseId) {
    if (f.IsLoading()) database_id_ = kOnlyLinkedFile;
  } else {
    f(database_id_);
  }
  f(class_id_);
  f(scale_);
}

bool QoxOleLink::ResolveFileName(std::wstring& name) const {
  const ZmoDatabase* database = Zmo::DatabaseOf(this);
  if (!database || database_id_ == 0 || database_id_ > database->LinkedFiles().size()) return false;
  name = database->LinkedFiles()[database_id_ - 1];
  return true;
}

WyxResult QoxOleLink::Bind(std::shared_ptr<QoxLinkServer>* server) const {
  if (server) server->reset();
  return WyxResult(TvxMessage::kPlainLinkCannotBind, kSource);
}

QoxPartLink::QoxPartLink(const ZmoRef<QoxFragment>& fragment, const WyxGUID& class_id,
                         std::wstring file_name, std::wstring second_name)
    : QoxOleLink(fragment), file_name_(std::move(file_name)), second_name_(std::move(second_name)) {
  SetClassId(class_id);
}

std::wstring QoxPartLink::GetFileName() const {
  if (const auto* transcript = SvxTranscriptMgrUtil::Get();
      transcript && transcript->IsPlayingBack())
    return file_name_;
  std::wstring resolved;
  return ResolveFileName(resolved) ? resolved : std::wstring();
}

bool QoxPartLink::IsValid() const {
  const std::wstring name = GetFileName();
  return !name.empty() && ::access(Wyx::ToFilePath(name).c_str(), R_OK) == 0;
}

WyxResult QoxPartLink::Bind(std::shared_ptr<QoxLinkServer>* server) const {
  if (server) server->reset();
  const std::wstring name = GetFileName();
  if (!IsValid())
    return WyxResult::PostResultN(TvxMessage::kLinkedFileUnreadable, kSource,
                                  {name.empty() ? GetStoredFileName() : name});
  std::shared_ptr<QoxLinkServer> loaded;
  if (const WyxResult bound = InstalledBinder()(*this, name, loaded); !bound.Succeeded())
    return bound;
  if (!loaded) return WyxResult::PostResultN(TvxMessage::kLinkNeedsObjectLinking, kSource, {name});
  // The server has loaded the file, yet there is nobody to hand it to: it goes again.
  if (!server) return WyxResult::PostResultN(TvxMessage::kLinkServerNotTaken, kSource, {name});
  *server = std::move(loaded);
  return {};
}

void QoxPartLink::Fields(ZmoFields& f) {
  if (f.Revision() >= kPartLinkRevisionWithoutNames) return;
  f(file_name_);
  f(second_name_);
}

// The links of revision 0 are what the part-link migrator turns into base features.
WyxResult QoxPartLink::PostRestoreMigrate(ZmoMetaContext& context) {
  constexpr uint32_t kLinkedFeatureStep = 0;
  if (context.Revision() < kPartLinkRevisionWithoutNames)
    if (auto* migration = Zmo::SegmentMigrationContextZmoRef(Zmo::SegmentOf(this), context.GetMT(),
                                                             kLinkedFeatureStep))
      migration->Add(this);
  return {};
}

// A copy keeps the names, which the current revision does not store.
WyxResult QoxPartLink::PostClone(const QoxPartLink& source, ZmoCloneCommander&) {
  if (&source == this) return {};
  file_name_ = source.file_name_;
  second_name_ = source.second_name_;
  return {};
}
