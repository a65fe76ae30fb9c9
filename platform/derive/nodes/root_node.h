// The top of a definition tree: what a caller holds to make a derive or to edit one.
//
//   root.Initialize(source_path, target_fragment);    root.Initialize(collector);
//   ... options and states ...                        ... options and states ...
//   collector = root.Build(nodes);                    root.Commit(nodes);
//
// The derived objects follow at the target's next compute.
#pragma once

#include <string>

#include "platform/derive/mirror_plane.h"
#include "platform/derive/nodes/multi_node.h"
#include "platform/geometry/matrix3d.h"
#include "platform/model/core/node_set.h"
#include "platform/model/units/unit_manager.h"

class QoxDerivedCollector;
class QoxFragment;
class WyxPath;

// How the source is placed in the target: scaled about the origin and mirrored, or by a matrix.
struct HlxTransformation {
  std::wstring scale_expression = L"1";
  DerivedMirrorPlane mirror_plane = DerivedMirrorPlane::kNone;
  bool mirror = false;
  ZuGeMatrix3d matrix;
  // The matrix holds, in place of the scale and the mirror plane.
  bool is_explicit = false;
  // The derive gets the matrix only: no scale parameter and no transform constraint.
  bool matrix_alone = false;
};

class HlxRootDerivedNode : public HlxMultiDerivedNode {
 public:
  HlxRootDerivedNode() : HlxMultiDerivedNode(HlxNodeType::kRoot) {}
  HlxRootDerivedNode(const HlxRootDerivedNode&) = delete;
  ~HlxRootDerivedNode() override;

  // Builds the tree of a new derive of the document at `path`.
  bool Initialize(const WyxPath& path, const ZmoRef<QoxFragment>& target);
  // The same for a path in the text form that a derive stores and shows, level of detail and all.
  bool Initialize(const std::wstring& path, const ZmoRef<QoxFragment>& target);
  // Builds the tree of a stored derive, from its source as that is now and its stored choices.
  bool Initialize(const ZmoRef<QoxDerivedCollector>& collector);

  // Makes the derive in the target and adds the nodes made to `nodes`. After a failure the result
  // is null and the target is as it was.
  virtual ZmoRef<QoxDerivedCollector> Build(QoxNodeSet& nodes);
  // Readies a tree that has a derive for another round of changes: it takes the derive's choices,
  // and learns which objects have come into use.
  virtual bool PrepareForEdit();
  // Gives the derive the options and choices of this tree. After a failure it is as it was.
  bool Commit(QoxNodeSet& nodes);
  // Whether the edit points the derive at another document than the one that its link names; the
  // link follows at the compute, so the document that the link names may be gone meanwhile.
  virtual bool ReplacesSource() const { return false; }

  const ZmoRef<QoxFragment>& GetTrgFragment() const { return target_; }
  // The target's units come with it.
  virtual void SetTrgFragment(const ZmoRef<QoxFragment>& fragment);
  // The units in which the derive's values are read and shown: those of the document that holds
  // `object`. A scale is a plain number.
  virtual void TakeUnitsOf(const ZmoRefBase& object);
  // The units of the target's document unless others were taken.
  QoxUnitManager GetUnitManager() const;
  const QoxUnitComplex& GetScaleUnit() const { return scale_unit_; }
  // Null while a new derive is being defined.
  const ZmoRef<QoxDerivedCollector>& GetDerivedCollector() const { return collector_; }
  void SetDerivedCollector(const ZmoRef<QoxDerivedCollector>& collector) { collector_ = collector; }
  // The source's folder, with its closing separator, and the source's whole path.
  const std::wstring& GetSourceFolder() const { return source_folder_; }
  void SetSourceFolder(std::wstring folder) { source_folder_ = std::move(folder); }
  std::wstring GetTransFile() const { return source_folder_ + GetName(); }

  const HlxTransformation& GetTransformation() const { return transformation_; }
  void SetScaleExpression(std::wstring expression);
  // Mirrors unless `plane` is kNone.
  void SetMirrorPlane(DerivedMirrorPlane plane);
  void SetTransformation(const ZuGeMatrix3d& matrix, bool is_explicit, bool matrix_alone);
  // Whether circles may not stay circles.
  bool MayHaveDistortingTransform() const;

  // The stored counterpart of a node of this tree; null when it has none yet.
  ZmoRef<QoxBaseDerivedEnt> GetEntOf(const HlxBaseDerivedNode* node) const;
  ZmoRef<QoxDerivedKeyBuilder> GetKeyOf(const HlxDerivedSrcKey* key) const;

 protected:
  // Overrides build the tree, then call their base.
  virtual bool OnInitialize(const std::wstring& path, const ZmoRef<QoxFragment>& target);
  virtual bool OnInitialize(const ZmoRef<QoxDerivedCollector>& collector);
  // Runs after the stored choices, if any, are read.
  virtual bool OnInitializeStates() { return true; }
  // Makes the collector and its copier.
  virtual ZmoRef<QoxDerivedCollector> OnBuild(QoxNodeSet& nodes);
  // After a failed Build, whose objects are gone.
  virtual void CleanAfterError() {}

 private:
  ZmoRef<QoxFragment> target_;
  ZmoRef<QoxDerivedCollector> collector_;
  QoxUnitManager unit_manager_;
  QoxUnitComplex scale_unit_ = kQoxUnitless;
  std::wstring source_folder_;
  HlxTransformation transformation_;
};
