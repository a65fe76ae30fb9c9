// The loft feature: blends a solid or a surface through a row of sections, and joins, cuts or
// intersects a solid one with bodies of the part.
#pragma once

#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/states/enum.h"
#include "platform/model/states/state_set.h"
#include "platform/model/templates/template.h"

class QoxPoint3;
class QoxWire;

namespace QoxLoft {

inline constexpr WyxGUID g_guid{"{2F54EFE0-0934-11D1-BA4E-080009DCA332}"};
// How a surface loft appears in the browser.
inline constexpr WyxGUID g_guidSurfaceLoft{"{AF008B80-8840-11D4-A5FC-0010B547A6BB}"};

enum State {
  kSections,       // QoxLoftWireSet, two or more
  kOperation,      // QoxOperationEnum
  kClosed,         // QoxBool: back from the last section to the first
  kPointSets,      // QoxPoint2dSetSet, for the host
  kOldBody,        // QoxBody of the days of one body; the upgrade moves it to kBodies
  kSecondOutput,   // QoxBody
  kSurfaceOutput,  // QoxBody, when the operation is kSurface
  kRails,          // QoxLoftWireSet
  kCurvePoints,    // QoxCurvePointSet
  kFlag9,          // QoxBool
  kType,           // QoxLoftTypeEnum
  kAreaPoints,     // QoxAreaLoftPointSet
  kDimensions,     // QoxFeatureDimInfoState of an area loft
  kBodies,         // QoxBodyStateSet: the bodies that a solid loft combines with
};

inline constexpr uint32_t kTaggingKey = 100;

}  // namespace QoxLoft

// One section: a wire of a profile, or a point.
class QoxLoftWire : public QoxState {
  ZMO_CLASS(QoxLoftWire, QoxState);

 public:
  QoxLoftWire(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxWire>& wire);
  QoxLoftWire(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint3>& point);

  // Null for a point section.
  const ZmoRef<QoxWire>& GetProfileFromLoftWire() const { return wire_; }
  const ZmoRef<QoxPoint3>& GetPoint() const { return point_; }
  bool IsNull() const override { return !wire_ && !point_; }
  void GetDependencies(QoxDependencies& dependencies) const override;

 private:
  QoxLoftWire() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxWire> wire_;
  ZmoRef<QoxPoint3> point_;
};

class QoxLoftWireSet : public QoxStateSet {
  ZMO_CLASS(QoxLoftWireSet, QoxStateSet);

 public:
  explicit QoxLoftWireSet(const ZmoRef<QoxFragment>& fragment,
                          const std::vector<ZmoRef<QoxLoftWire>>& wires = {})
      : QoxStateSet(fragment, QoxStates(wires.begin(), wires.end())) {}
  std::vector<ZmoRef<QoxLoftWire>> GetLoftWires() const { return GetMembersOf<QoxLoftWire>(); }

 private:
  QoxLoftWireSet() = default;
};

// Kept for the host.
class QoxPoint2dSetSet : public QoxStateSet {
  ZMO_CLASS(QoxPoint2dSetSet, QoxStateSet);

 public:
  explicit QoxPoint2dSetSet(const ZmoRef<QoxFragment>& fragment, QoxStates members = {})
      : QoxStateSet(fragment, std::move(members)) {}

 private:
  QoxPoint2dSetSet() = default;
};

// Chains of points that a loft joins, each by one edge of its skin: every member is a QoxStateSet
// of QoxPoint3, one on each section in the sections' order.
class QoxCurvePointSet : public QoxStateSet {
  ZMO_CLASS(QoxCurvePointSet, QoxStateSet);

 public:
  explicit QoxCurvePointSet(const ZmoRef<QoxFragment>& fragment, QoxStates members = {})
      : QoxStateSet(fragment, std::move(members)) {}

 private:
  QoxCurvePointSet() = default;
};

// A station of an area loft: where along the centre line, and how large the section is there.
class QoxAreaLoftPoint : public QoxState {
  ZMO_CLASS(QoxAreaLoftPoint, QoxState);

 public:
  struct Values {
    double distance = 0;   // along the centre line
    double parameter = 0;  // 0 to 1 along the centre line, by length
    double area = 0;
    double scale = 1;  // of the section before the station
    bool driving = true;
    bool location_by_parameter = true;  // else by distance
    bool size_by_area = true;           // else by scale
    int32_t member = 0;
  };
  QoxAreaLoftPoint(const ZmoRef<QoxFragment>& fragment, const Values& values)
      : QoxState(fragment), values_(values) {}

  double GetDistanceValue() const { return values_.distance; }
  double GetParameterValue() const { return values_.parameter; }
  double GetAreaValue() const { return values_.area; }
  double GetScaleValue() const { return values_.scale; }
  bool IsDriving() const { return values_.driving; }
  bool IsLocationByParameter() const { return values_.location_by_parameter; }
  bool IsSizeByAreaValue() const { return values_.size_by_area; }
  int32_t GetMember() const { return values_.member; }

 private:
  QoxAreaLoftPoint() = default;
  void Fields(ZmoFields& f);

  Values values_;
};

// The stations of an area loft.
class QoxAreaLoftPointSet : public QoxStateSet {
  ZMO_CLASS(QoxAreaLoftPointSet, QoxStateSet);

 public:
  explicit QoxAreaLoftPointSet(const ZmoRef<QoxFragment>& fragment,
                               const std::vector<ZmoRef<QoxAreaLoftPoint>>& points = {})
      : QoxStateSet(fragment, QoxStates(points.begin(), points.end())) {}
  size_t GetAreaLoftPointsSize() const { return GetMembers().size(); }
  // Null when the member is not a station.
  ZmoRef<QoxAreaLoftPoint> GetLoftPoint(size_t i) const {
    return ZmoCast<QoxAreaLoftPoint>(GetMembers().at(i));
  }

 private:
  QoxAreaLoftPointSet() = default;
};

// The numbers are stored.
enum class QoxLoftType : int32_t { kRails = 0, kCentreLine = 1, kArea = 2 };

class QoxLoftTypeEnum : public QoxEnumOf<QoxLoftType> {
  ZMO_CLASS(QoxLoftTypeEnum, QoxEnum);

 public:
  using QoxEnumOf::QoxEnumOf;
};

ZmoRef<QoxTemplate> QoxLoftTemplateBuilder(ZmoSegment* segment);
WyxResult QoxLoftComputer(QoxComputeContext* context, QoxStates& states);
QoxBrowserRep QoxLoftBrowserRep(const ZmoRef<QoxInstance>& instance);
bool QoxLoftStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

class QoxFeatureInterfaceLoft final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceLoft();

  void FeaturePostRestoreMigrate(const Feature& feature, const ZmoMetaType* stored_type,
                                 uint32_t revision) const override;
  bool IsNonIntersectOperation(const Feature& feature) const override;
  QoxFeatExtLib::FeatureBodyType TypeOfFeatureBody(const Feature& feature,
                                                   bool as_tool) const override;
  QoxFeatExtLib::OperationEnum GetFeatureOperation(const Feature& feature) const override;
  // Whether it can become a reusable template: a solid loft that is not an area loft. Sections on a
  // 3-D profile do not rule it out yet: the boundary extractor that would tell is not built.
  bool IsSolidOutput(const Feature& feature) const override;
  bool RequiresParticipatingBody(const Feature& feature, uint32_t value, bool& flag) const override;
  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
  QoxFeatExtLib::TypeOfBody TypeOfOutputBody(const Feature& feature) const override;
  uint32_t GetBodyIndex(const Feature& feature) const override;
  bool MultipleBodiesAllowed(const Feature& feature) const override;
};
