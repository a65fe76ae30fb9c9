// Linked parts of early releases load as base features that keep their body, and their links go.
#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "module/derive/documents/linked_part/linked_part.h"
#include "module/derive/documents/linked_part/part_link.h"
#include "module/resources/message_ids.h"
#include "platform/base/paths.h"
#include "platform/model/bodies/body.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/imported_body.h"
#include "platform/services/transcript_mgr_util.h"
#include "platform/storage/database.h"
#include "tests/support/old_records.h"
#include "tests/support/solids.h"
#include "tests/support/test_derive.h"
#include "tests/support/test_part.h"

namespace {

const WyxGUID kServer{"{7D1C5A20-3B44-11D2-9F10-0060B0879432}"};

// The link records as revision 0 wrote them: no database id, and the part link's two names.
ZmoSaveOptions EarlyLinks(size_t cut = 0) {
  return ZmoSaveOptions()
      .LayRecord<QoxOleLink>(0,
                             [](QoxOleLink& link, ZmoStream& out) {
                               OldRecord(out).U32(7).Guid(link.GetClassId()).Double(2.5);
                             })
      .LayRecord<QoxPartLink>(
          0,
          [](QoxPartLink& link, ZmoStream& out) {
            OldRecord(out).Text(link.GetStoredFileName()).Text(link.GetSecondName());
          },
          cut);
}

// A linked feature of an early release, whose body the link last gave.
ZmoRef<QoxFeature> AddLinkedPart(TestPart& part, const ObxBODY& geometry, const wchar_t* file) {
  const auto link = part.New<QoxPartLink>(kServer, file, L"Bracket");
  const auto body = part.Part()->NewBody();
  const auto feature = part.Add(QoxLinkedPart::g_guid, {link, body});
  body->SetModelerBody(geometry);
  return feature;
}

TEST(LinkedPartUpgrade, BecomesABaseFeatureThatKeepsItsBody) {
  TestPart part;
  // Where the release before converted only the first link of a document, each one goes.
  const auto box = AddLinkedPart(part, solids::Box({0, 0, 0}, {1, 2, 3}), L"C:\\Parts\\Box.qzk");
  const auto slab = AddLinkedPart(part, solids::Box({5, 0, 0}, {9, 1, 1}), L"C:\\Parts\\Slab.qzk");
  // One that has the attributes of a base feature already keeps them, and gets no second.
  Zmo::New<QoxRMMFeatureAttribute>(slab, slab);
  Zmo::New<QoxBaseFeatureNamingAttribute>(slab, slab, true);
  part.SaveAndReload(EarlyLinks());

  EXPECT_TRUE(part.Fragment()->GetNodesOf<QoxOleLink>().empty());
  for (const auto& [feature, volume] : {std::pair{box, 6.0}, {slab, 4.0}}) {
    ASSERT_TRUE(feature);
    EXPECT_EQ(feature->GetTemplateGUID(), QoxImportedBody::g_guid);
    EXPECT_TRUE(HasFigures(feature->GetState<QoxBody>(0), {volume, 6}));
    const auto& chain = feature->GetAttributeChain();
    const auto count = [&](const ZmoMetaType* type) {
      return std::ranges::count_if(chain, [&](const auto& a) { return a->GetMeta() == type; });
    };
    EXPECT_EQ(count(ZmoMeta<QoxRMMFeatureAttribute>::Get()), 1);
    EXPECT_EQ(count(ZmoMeta<QoxBaseFeatureNamingAttribute>::Get()), 1);
    const auto naming = feature->FindAttribute<QoxBaseFeatureNamingAttribute>();
    ASSERT_TRUE(naming);
    EXPECT_EQ(naming->NeedsTagging(), feature == slab);
  }
  EXPECT_EQ(box->GetState<QoxBody>(1), part.Part()->GetStoredSolidBody());
  EXPECT_TRUE(IsStableSolid(part, box->GetOutputBody(), {6, 6}));
  EXPECT_TRUE(IsStableSolid(part, slab->GetOutputBody(), {4, 6}));

  // Saved again, it is a document of today, and stays so.
  part.SaveAndReload();
  EXPECT_TRUE(part.Fragment()->GetNodesOf<QoxOleLink>().empty());
  EXPECT_EQ(box->GetTemplateGUID(), QoxImportedBody::g_guid);
}

TEST(LinkedPartUpgrade, APlainLinkOfRevision0NamesTheOnlyLinkedFileAndStays) {
  TestPart part;
  const auto link = part.New<QoxOleLink>();
  link->SetZmoDbId(0);
  part.SaveAndReload(EarlyLinks());
  const auto links = part.Fragment()->GetNodesOf<QoxOleLink>();
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links.front()->GetZmoDbId(), 1u);
  EXPECT_EQ(links.front()->GetHandle(), 7u);
  EXPECT_EQ(links.front()->GetScale(), 2.5);
}

// A part link of today stores nothing of its own: only its link part comes back.
TEST(LinkedPartUpgrade, APartLinkOfTodayKeepsOnlyItsLink) {
  TestPart part;
  const auto link = part.New<QoxPartLink>(kServer, L"C:\\Parts\\Box.qzk", L"Box");
  link->SetZmoDbId(3);
  part.SaveAndReload();
  ASSERT_TRUE(link);
  EXPECT_EQ(link->GetStoredFileName(), L"");
  EXPECT_EQ(link->GetZmoDbId(), 3u);
  EXPECT_EQ(link->GetClassId(), kServer);
}

TEST(LinkedPartUpgrade, ADamagedLinkIsRefusedWithItsClass) {
  TestPart part;
  AddLinkedPart(part, solids::Box({0, 0, 0}, {1, 1, 1}), L"C:\\Parts\\Box.qzk");
  part.Save(EarlyLinks(/*cut=*/2));
  part.Close();
  EXPECT_THAT([&] { part.Document(); },
              testing::ThrowsMessage<std::runtime_error>(
                  testing::HasSubstr("The QoxPartLink stored at revision 0: ")));
}

struct Server : QoxLinkServer {};

// A host that plays a recorded session back.
class Playback final : public SvxTranscriptMgrUtil, public ZmoStaticInterface {
 public:
  Playback() : ZmoStaticInterface(kId) {}
  bool IsPlayingBack() const override { return true; }
};

// A link names the file that its document knows by the link's database id; only a session that
// plays back takes the name stored with it.
TEST(LinkedPart, NamesTheFileThatItsDocumentKnowsByItsId) {
  TestPart source("Bracket.qzk");
  TestPart part("Holder.qzk", source.Folder());
  source.Box({0, 0, 0}, {1, 1, 1});
  const TestDerive derive(part, source);
  ASSERT_TRUE(part.Recompute().Succeeded());
  source.Save();
  part.SaveAndReload();
  ASSERT_EQ(Zmo::DatabaseOf(part.Part())->LinkedFiles().size(), 1u);
  const std::wstring linked = Zmo::DatabaseOf(part.Part())->LinkedFiles().front();
  const std::wstring recorded = L"C:\\Parts\\Bracket.qzk";
  const struct {
    uint32_t database_id;
    bool playing_back;
    std::wstring name;
    bool valid;
  } cases[] = {
      {1, false, linked, true},
      {2, false, L"", false},  // an id that the document does not know
      {0, false, L"", false},
      {1, true, recorded, false},  // the recorded name, whose file is not here
  };
  for (const auto& [database_id, playing_back, name, valid] : cases) {
    SCOPED_TRACE(testing::Message() << database_id << (playing_back ? " playing back" : ""));
    std::optional<Playback> playback;
    if (playing_back) playback.emplace();
    const auto link = part.New<QoxPartLink>(kServer, recorded, L"");
    link->SetZmoDbId(database_id);
    EXPECT_EQ(link->GetFileName(), name);
    EXPECT_EQ(link->IsValid(), valid);
  }
}

TEST(LinkedPart, BindsOnlyThroughABinderAndNeverLeavesAServerOnFailure) {
  TestPart part;
  const std::filesystem::path file = part.Folder()->Path() / "Linked.qzk";
  std::ofstream(file) << "part";
  const std::wstring readable = Wyx::FromFilePath(file);
  // Played back, the links name the files that were recorded.
  const Playback playback;
  const auto linked = part.New<QoxPartLink>(kServer, readable, L"");
  const auto missing = part.New<QoxPartLink>(kServer, L"/no/such/Linked.qzk", L"");
  const auto plain = part.New<QoxOleLink>();
  EXPECT_TRUE(linked->IsValid());
  EXPECT_FALSE(missing->IsValid());

  const auto bind = [](const ZmoRef<QoxOleLink>& link, bool with_out) {
    auto server = std::make_shared<Server>();
    std::shared_ptr<QoxLinkServer> out = server;
    const WyxResult result = link->Bind(with_out ? &out : nullptr);
    return std::pair{result.Code(), out != nullptr};
  };
  using Outcome = std::pair<uint32_t, bool>;
  EXPECT_EQ(bind(plain, true), Outcome(TvxMessage::kPlainLinkCannotBind, false));
  EXPECT_EQ(bind(missing, true), Outcome(TvxMessage::kLinkedFileUnreadable, false));
  EXPECT_EQ(bind(linked, true), Outcome(TvxMessage::kLinkNeedsObjectLinking, false));

  std::wstring bound_file;
  const auto previous = QoxLinkBinding::Replace(
      [&](const QoxPartLink&, const std::wstring& file, std::shared_ptr<QoxLinkServer>& server) {
        bound_file = file;
        server = std::make_shared<Server>();
        return WyxResult();
      });
  EXPECT_EQ(bind(linked, true), Outcome(0, true));
  EXPECT_EQ(bound_file, readable);
  EXPECT_EQ(bind(linked, false).first, TvxMessage::kLinkServerNotTaken);
  QoxLinkBinding::Replace(nullptr);
  EXPECT_EQ(bind(linked, true).first, TvxMessage::kLinkNeedsObjectLinking);
  (void)previous;
}

TEST(LinkedPart, ComputesNothingAndReportsItsBody) {
  TestPart part;
  const auto feature = AddLinkedPart(part, solids::Box({0, 0, 0}, {1, 2, 3}), L"Box.qzk");
  EXPECT_TRUE(part.Recompute().Succeeded());
  QoxFeatExtLib::QoxFeatureInterface::Bodies bodies;
  QoxFeatureInterfaceLinkedPart().GetTargetBodies(feature, bodies);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_TRUE(HasFigures(bodies.front(), {6, 6}));
  // Without a body it reports none.
  feature->SetState(QoxLinkedPart::kBody, nullptr);
  bodies.clear();
  QoxFeatureInterfaceLinkedPart().GetTargetBodies(feature, bodies);
  EXPECT_TRUE(bodies.empty());
}

}  // namespace
