// A part document for a test, built in a few lines.
//
// References to its nodes stay good across SaveAndReload.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/model/bodies/matched_body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/document.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/model/states/enum.h"
#include "tests/support/temp_folder.h"

class TestPart {
 public:
  // In a folder of its own, or as `name` beside another document.
  explicit TestPart(const std::string& name = "Part.qzk", std::shared_ptr<TempFolder> folder = {});
  TestPart(const TestPart&) = delete;
  ~TestPart();

  const std::shared_ptr<TempFolder>& Folder() const { return folder_; }
  const std::wstring& Path() const { return path_; }
  // Opens it again if it was closed.
  NlxDocument& Document() const;
  ZmoRef<QoxPart> Part() const;
  ZmoRef<QoxFragment> Fragment() const { return Part()->GetFragment(); }

  // A node of the part: part.New<QoxReal>(0.5).
  template <typename Node, typename... Arguments>
  ZmoRef<Node> New(Arguments&&... arguments) const {
    return Zmo::New<Node>(Part(), Fragment(), std::forward<Arguments>(arguments)...);
  }
  ZmoRef<QoxMatchedBody> Matched(const QoxBodies& bodies) const {
    return New<QoxMatchedBody>(bodies);
  }

  // Each adds a feature at the end and recomputes.
  ZmoRef<QoxFeature> Add(const WyxGUID& type, const QoxStates& states);
  ZmoRef<QoxBody> Import(const ObxBODY& geometry);
  ZmoRef<QoxBody> Box(ZuGePoint3d low, ZuGePoint3d high);
  // Along z.
  ZmoRef<QoxBody> Cylinder(ZuGePoint3d base, double radius, double height);
  enum Tools { kConsumeTools, kKeepTools };
  ZmoRef<QoxFeature> Combine(const ZmoRef<QoxBody>& base, const QoxBodies& tools,
                             QoxOperation operation, Tools what_of_tools = kConsumeTools);

  // The feature that makes the body.
  ZmoRef<QoxFeature> MakerOf(const ZmoRef<QoxBody>& body) const;
  // Gives an imported body other geometry, and recomputes.
  void Reimport(const ZmoRef<QoxBody>& body, const ObxBODY& geometry);

  WyxResult Recompute();
  // Has every feature computed again.
  WyxResult RecomputeAll();
  // That of the latest recompute.
  const WyxResult& Result() const { return result_; }

  void Save(const ZmoSaveOptions& options = {});
  void Close();
  void SaveAndReload(const ZmoSaveOptions& options = {});

 private:
  std::shared_ptr<TempFolder> folder_;
  std::wstring path_;
  WyxResult result_;
};

struct SolidFigures {
  SolidFigures(double volume, std::optional<size_t> faces = {}, double tolerance = 1e-6)
      : volume(volume), faces(faces), tolerance(tolerance) {}

  double volume;
  std::optional<size_t> faces;
  double tolerance;  // relative, of the volume
};

// The body is a valid solid with those figures.
testing::AssertionResult HasFigures(const ZmoRef<QoxBody>& body, const SolidFigures& figures);
// The same now, after a recompute, after a reload, and after a recompute of that.
testing::AssertionResult IsStableSolid(TestPart& part, const ZmoRef<QoxBody>& body,
                                       const SolidFigures& figures);
struct SheetFigures {
  SheetFigures(double area, std::optional<size_t> faces = {}, double tolerance = 1e-4)
      : area(area), faces(faces), tolerance(tolerance) {}

  double area;
  std::optional<size_t> faces;
  double tolerance;  // absolute
};

// The body is valid, encloses no volume, and has those figures.
testing::AssertionResult HasSheetFigures(const ZmoRef<QoxBody>& body, const SheetFigures& figures);
// The same now, after a recompute, after a reload, and after a recompute of that.
testing::AssertionResult IsStableSheet(TestPart& part, const ZmoRef<QoxBody>& body,
                                       const SheetFigures& figures);
// What a box overlaps of a body, for CombinesWithABox.
struct Overlap {
  ZuGePoint3d low, high;  // of the box
  double volume;          // that the box and the body share, worked out apart from the kernel
};
// The body has that volume, and a new box joined, cut and intersected with it (which the combines
// keep) gives box + body - overlap, box - overlap and the overlap, each a stable solid. A body that
// a boolean misreads, such as one turned inside out, fails this.
testing::AssertionResult CombinesWithABox(TestPart& part, const ZmoRef<QoxBody>& body,
                                          double volume, const Overlap& overlap,
                                          double tolerance = 1e-6);
// The feature is comatose, and its diagnosis has that code and a text.
testing::AssertionResult FailsWith(const ZmoRef<QoxFeature>& feature, uint32_t code);
