/*
 * Checks what a link in one part hears about an assembly it refers to. The fixture builds a chain:
 * pin_ stands in inner_, inner_ stands scaled in outer_, and link_ in the user's part points at
 * outer_. A listener gathers the field ids sent by link_, and the tests change, save, close or
 * rename documents along the chain and compare what was heard.
 */
#include <gmock/gmock.h>

#include "platform/model/assembly/assembly.h"
#include "platform/model/assembly/component_instance.h"
#include "platform/model/assembly/occurrence.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/documents/notification.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using enum ENlxFieldID;
using testing::ElementsAre;

// A user of an assembly that places a part inside a sub-assembly.
class Links : public testing::Test {
 protected:
  ~Links() override { NlxDocument::CloseAll(); }

  ZmoRef<QoxAssembly> NewAssembly(const char* name) const {
    const std::wstring path = (*part_.Folder() / name).wstring();
    return ZmoCast<QoxAssembly>(NlxDocument::New<QoxAssembly>(path).GetComponent());
  }
  void SaveAndCloseAll() {
    for (NlxDocument* document : NlxDocument::All()) ASSERT_TRUE(solids::Ok(document->Save()));
    NlxDocument::CloseAll();
  }
  // Empties the record as it hands it over, so a check sees only what came after the previous one.
  std::vector<ENlxFieldID> Heard() { return std::exchange(heard_, {}); }

  // The order of the members matters: the folder comes from part_, the assemblies precede their
  // instances, and the listener comes last so that building the chain is not heard.
  TestPart part_{"Pin.qzk"};
  TestPart user_{"User.qzk", part_.Folder()};
  ZmoRef<QoxAssembly> inner_ = NewAssembly("Inner.qzj"), outer_ = NewAssembly("Outer.qzj");
  ZmoRef<QoxComponentInstance> pin_ =
      inner_->Place(part_.Part(), ZuGeMatrix3d::translation({1, 0, 0}));
  ZmoRef<QoxComponentInstance> placed_ = outer_->Place(inner_, ZuGeMatrix3d::scaling(2));
  ZmoRef<QoxComponentDef> link_ = QoxComponentDef::Create(user_.Fragment(), outer_);
  std::vector<ENlxFieldID> heard_;
  ZmoListener listener_{[this](const ZmoEvent& event) {
    const auto* field = dynamic_cast<const NlxNotificationField*>(&event);
    if (field && field->Sender() == link_) heard_.push_back(field->FieldID());
  }};
};

TEST_F(Links, PassOnAChangeOfAPlacedPartOnceWhetherOpenOrClosed) {
  part_.Box({0, 0, 0}, {1, 1, 1});
  EXPECT_THAT(Heard(), ElementsAre(kAssemblyStructure, kSharedObjects));

  SaveAndCloseAll();
  part_.Box({2, 0, 0}, {3, 1, 1});
  SaveAndCloseAll();
  user_.Save();
  EXPECT_THAT(Heard(), ElementsAre(kAssemblyStructure, kSharedObjects));

  NlxDocument::CloseAll();  // the assemblies were not saved
  // The user was saved after taking the change in, so opening it again has nothing new to tell.
  user_.Document();
  EXPECT_THAT(Heard(), ElementsAre());
}

TEST_F(Links, SayNothingWhileNotificationsArePreventedAndTellTheNextTime) {
  {
    const NlxNotificationPreventer quiet(true);
    // The inner false must not lift the outer true.
    const NlxNotificationPreventer nested(false);
    part_.Box({0, 0, 0}, {1, 1, 1});
    EXPECT_THAT(Heard(), ElementsAre());
  }
  part_.Box({2, 0, 0}, {3, 1, 1});
  EXPECT_THAT(Heard(), ElementsAre(kAssemblyStructure, kSharedObjects));
}

TEST_F(Links, FollowARenameAndNameAMissingPart) {
  ASSERT_TRUE(solids::Ok(Nlx::DocumentOf(outer_)->Save((*part_.Folder() / "Pump.qzj").wstring())));
  EXPECT_THAT(Heard(), ElementsAre(kName));

  SaveAndCloseAll();
  std::filesystem::remove(part_.Path());
  user_.Document();
  EXPECT_TRUE(link_->IsValid());
  EXPECT_THAT(link_->CheckSource().Text(), testing::HasSubstr(L"Pin.qzk"));
}

TEST_F(Links, LeadDownOccurrencePathsAndNeverInACircle) {
  const QoxPassiveOccPath path = {placed_->GetNodeId(), pin_->GetNodeId()};
  const QoxOccurrencePtr occurrence = QoxOccurrenceUtil::GetOccurrence(outer_, path);
  ASSERT_TRUE(occurrence);
  EXPECT_EQ(occurrence->GetComponent(), part_.Part());
  // The pin's shift of 1 along x is doubled by the scale of the sub-assembly it stands in.
  EXPECT_EQ(occurrence->GetTransform().origin().x, 2);
  EXPECT_FALSE(QoxOccurrenceUtil::GetOccurrence(outer_, path.Child(1)));

  EXPECT_FALSE(inner_->Place(outer_));
  // The user already reaches the pin through outer_ and inner_, so a link back would close the
  // circle.
  EXPECT_FALSE(QoxComponentDef::Create(part_.Fragment(), user_.Part()));
}

}  // namespace
