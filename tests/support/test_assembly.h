// An assembly document for a test, and a derive of it, built in a few lines.
//
//   TestAssembly source;
//   source.NewPart("Block").Box({0, 0, 0}, {4, 2, 1});
//   const auto second = source.Place("Block", {3, 0, 0});
//   TestPart target("Target.qzk", source.Folder());
//   TestAssemblyDerive derive(target, source.Assembly(), [&](auto& root) { ... });
//
// References to its nodes stay good across SaveAndReload.
#pragma once

#include <map>

#include "module/derive/shrinkwrap/assembly_root_node.h"
#include "platform/model/assembly/assembly.h"
#include "platform/model/compute/engine.h"
#include "tests/support/solids.h"
#include "tests/support/test_derive.h"

class TestAssembly {
 public:
  // In a folder of its own, or as `name` beside another document.
  explicit TestAssembly(const std::string& name = "Assembly.qzj",
                        std::shared_ptr<TempFolder> folder = {})
      : folder_(folder ? std::move(folder) : std::make_shared<TempFolder>()),
        path_(Wyx::FromFilePath(*folder_ / name)) {
    NlxDocument::New<QoxAssembly>(path_);
  }
  TestAssembly(const TestAssembly&) = delete;
  ~TestAssembly() { Close(); }

  const std::shared_ptr<TempFolder>& Folder() const { return folder_; }
  const std::wstring& Path() const { return path_; }
  // Opens it again if it was closed.
  NlxDocument& Document() const {
    NlxDocument* document = nullptr;
    const WyxResult opened = NlxDocument::Open(path_, document);
    if (!document) throw std::runtime_error(Wyx::ToUtf8(opened.Text()));
    return *document;
  }
  ZmoRef<QoxAssembly> Assembly() const { return ZmoCast<QoxAssembly>(Document().GetComponent()); }

  // An empty part beside the assembly, not yet placed.
  TestPart& NewPart(const std::string& name) {
    return parts_.try_emplace(name, name + ".qzk", folder_).first->second;
  }
  TestPart& Part(const std::string& name) { return parts_.at(name); }

  // Each answers the path of the new occurrence. Users of the assembly hear of it at Recompute.
  QoxPassiveOccPath Place(const ZmoRef<QoxComponent>& component,
                          const ZuGeMatrix3d& position = {}) {
    return {Assembly()->Place(component, position)->GetNodeId()};
  }
  QoxPassiveOccPath Place(const std::string& part, const ZuGeVector3d& offset = {}) {
    return Place(Part(part).Part(), ZuGeMatrix3d::translation(offset));
  }
  // A new part of one imported body, placed at the origin.
  QoxPassiveOccPath PlaceNew(const std::string& part, const ObxBODY& geometry) {
    NewPart(part).Import(geometry);
    return Place(part);
  }
  ZmoRef<QoxComponentInstance> Instance(const QoxPassiveOccPath& path) const {
    return Assembly()->GetInstance(path[0]);
  }

  WyxResult Recompute() { return QoxComputeEngine::Recompute(Assembly()->GetFragment()); }

  // Each with its own parts.
  void Save() {
    for (auto& [name, part] : parts_) part.Save();
    EXPECT_TRUE(solids::Ok(Document().Save(path_)));
  }
  void Close() {
    if (NlxDocument* document = NlxDocument::Find(path_)) NlxDocument::Close(*document);
    for (auto& [name, part] : parts_) part.Close();
  }
  // Saves and closes all, then opens `target`, which opens what it needs.
  void SaveAndReload(TestPart& target) {
    Save();
    target.Save();
    target.Close();
    Close();
    target.Document();
  }

 private:
  std::shared_ptr<TempFolder> folder_;
  std::wstring path_;
  std::map<std::string, TestPart> parts_;
};

using TestAssemblyDerive = TestDeriveWith<TvxRootDANode>;
