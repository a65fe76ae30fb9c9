/*
 * Builds small trees of browser nodes in a new part and checks how they are ordered, hidden,
 * labelled and saved. The tests change the nodes with the browser functions and compare a line of
 * text that stands for the tree, or the labels offered.
 */
#include <gtest/gtest.h>

#include "platform/model/browser/browser_collector.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/document.h"
#include "platform/model/documents/part.h"
#include "platform/storage/transaction.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace QoxBrowserUtil;

class Browser : public testing::Test {
 protected:
  // Runs before folder_ is destroyed, so the document is closed while its folder still exists.
  ~Browser() override { NlxDocument::CloseAll(); }

  ZmoRef<QoxFragment> Fragment() const { return document_->GetComponent()->GetFragment(); }
  ZmoRef<QoxBrowserCollector> Add(const std::wstring& label) const {
    const auto node = Zmo::New<QoxBrowserCollector>(Fragment(), Fragment());
    node->SetBrowserLabel(label);
    MakeBrowserVisible(node);
    return node;
  }
  // A star marks a hidden node, and parentheses hold the children of the node before them.
  static std::wstring Outline(const Nodes& nodes) {
    std::wstring text;
    for (const auto& node : nodes) {
      text += GetLabel(node) + (IsHidden(node) ? L"*" : L"");
      if (const Nodes children = GetBrowserChildren(node); !children.empty())
        text += L'(' + Outline(children) + L')';
    }
    return text;
  }
  std::wstring Outline() const { return Outline(GetTopLevelBrowserNodes(Fragment())); }

  TempFolder folder_;
  NlxDocument* document_ = &NlxDocument::New<QoxPart>((folder_ / "part.qzk").wstring());
};

TEST_F(Browser, KeepsItsOrderThroughMovesDeletionsAndAReload) {
  const auto a = Add(L"a"), b = Add(L"b"), c = Add(L"c"), d = Add(L"d"), e = Add(L"e");
  for (const auto& child : {c, d, e}) a->AddChild(child);
  HideBrowserChild(a, d);
  // Only e and c are named: they swap the places they held in c, d, e, and d stays in the middle.
  SortChildNodes(a, {e, c});
  EXPECT_EQ(Outline(), L"a(ed*c)b");
  EXPECT_EQ(a->GetChildren(), GetBrowserChildren(a));
  EXPECT_EQ(PositionOf(b), 4u);

  EXPECT_FALSE(DoReorderSurgery(a, c, kLastChild));
  EXPECT_TRUE(DoReorderSurgery(a, b, kAfter));
  EXPECT_TRUE(AppendNestedBrowserChild(b, c));
  EXPECT_EQ(Outline(), L"b(c)a(ed*c)");
  EXPECT_EQ(GetAllBrowserNodesInOrderNoDups(Fragment()), (Nodes{b, c, a, e, d}));

  Zmo::Destroy(e);
  EXPECT_EQ(a->GetChildren(), (Nodes{d, c}));
  ASSERT_TRUE(document_->Save().Succeeded());
  NlxDocument::CloseAll();
  ASSERT_TRUE(NlxDocument::Open((folder_ / "part.qzk").wstring(), document_).Succeeded());
  EXPECT_EQ(Outline(), L"b(c)a(d*c)");

  // The last top node is a. Its child d comes to the top without its star, and c stays under b.
  Zmo::Destroy(GetTopLevelBrowserNodes(Fragment()).back());
  EXPECT_EQ(Outline(), L"b(c)d");
}

TEST_F(Browser, FindsFreeLabelsAsLabelsComeAndGo) {
  EXPECT_EQ(MakeUniqueLabel(Fragment(), L"Sketch1"), L"Sketch1");
  const auto plain = Add(L"sketch1");
  Add(L"Sketch1_x");
  // Letter case is ignored here but not by FirstFreeLabel, and the suffix x is no number to count
  // from.
  EXPECT_EQ(MakeUniqueLabel(Fragment(), L"Sketch1"), L"Sketch1_1");
  EXPECT_EQ(FirstFreeLabel(Fragment(), L"Sketch1"), L"Sketch1");

  const auto fourth = Add(L"Sketch1_4");
  plain->SetBrowserLabel(L"Sketch1");
  // One past the highest suffix, 4, though 1 to 3 are free; FirstFreeLabel takes the lowest gap.
  EXPECT_EQ(MakeUniqueLabel(Fragment(), L"Sketch1"), L"Sketch1_5");
  EXPECT_EQ(FirstFreeLabel(Fragment(), L"Sketch1"), L"Sketch1_1");
  {
    // Never committed, so the end of the block brings back the destroyed node and its suffix.
    const ZmoTransaction aborted;
    Zmo::Destroy(fourth);
    EXPECT_EQ(MakeUniqueLabel(Fragment(), L"Sketch1"), L"Sketch1_1");
  }
  EXPECT_EQ(MakeUniqueLabel(Fragment(), L"Sketch1"), L"Sketch1_5");

  MakeBrowserInvisible(plain);
  EXPECT_FALSE(DoesBrowserLabelExist(Fragment(), L"Sketch1"));
}

}  // namespace
