// Cosmetic threads: what a face carries to say that it is threaded, and how. The geometry of the
// face stays as it is; showing the thread is up to the host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/geometry/point3d.h"
#include "platform/kernel/entity.h"
#include "platform/naming/feature_identifier.h"

// The size of a thread, as its designation gives it. Lengths are centimetres.
struct FqxThreadInfo {
  std::wstring designation;
  double size1 = 0;  // the major diameter
  double size2 = 0;  // the minor diameter
};

// Where a thread is drawn on its face.
struct ThreadDisplayInfo {
  enum Flag : uint32_t {
    kDisplayed = 0x8,            // drawn in the model
    kAdditionalRootPoint = 0x10  // the thread turns a corner of its faces at the third point
  };

  ThreadDisplayInfo(double size1, double size2, uint32_t style, const ZuGePoint3d& start,
                    const ZuGePoint3d& end, bool starts_at_edge, bool ends_at_edge)
      : size1(size1),
        size2(size2),
        style(style),
        start(start),
        end(end),
        starts_at_edge(starts_at_edge),
        ends_at_edge(ends_at_edge) {}

  void SetAdditionalRootPoint(const ZuGePoint3d& point) {
    additional = point;
    flags |= kAdditionalRootPoint;
  }

  double size1, size2;
  uint32_t style;
  // The two ends of the thread on its axis.
  ZuGePoint3d start, end;
  bool starts_at_edge, ends_at_edge;
  ZuGePoint3d additional;
  uint32_t flags = 0;
};

// Of a tapped hole; a thread on a shaft has none.
struct FqxTappedHoleInfo {
  bool tapped = false;
  double depth = 0;
};

// What a threaded face carries. It moves with its body.
struct FqxThreadAttrib {
  ThreadDisplayInfo display;
  FqxThreadInfo thread;
  FqxTappedHoleInfo hole;
  uint32_t feature = 0;  // the node id of the thread feature
  uint32_t version = 0;  // of the scheme by which it was made
};

namespace FqxThreadUtil {

// One thread to a face: a later one takes the place of the earlier.
void AttachThreadAttrib(const ObxFACE& face, const ThreadDisplayInfo& display,
                        const FqxThreadInfo& thread, const FqxFeatureIdentifier& feature,
                        const FqxTappedHoleInfo& hole = {});
std::optional<FqxThreadAttrib> GetThreadAttrib(const ObxFACE& face);
// Of the face's thread, when it is the feature's.
void SetVersionNumber(const ObxFACE& face, const FqxFeatureIdentifier& feature, uint32_t version);

// A size as the user typed it, in inches or in millimetres; false when it is no number.
bool ConvertWyxString16ToDouble(const std::wstring& text, bool inch, double& value);

}  // namespace FqxThreadUtil
