#include "module/features/trim/trim_states.h"

#include "module/storage/meta_type_library.h"
#include "platform/storage/define_class.h"
#include "platform/storage/geometry_fields.h"

TVQO_DEFINE(QoxTrimToolEnum, "{0516F96D-4983-4ED4-AD83-A71EF9D2B75E}");
TVQO_DEFINE(QoxFaceRegionSelectionData, "{6E8F1237-AEE3-4DA7-B889-14E1A023652B}");
TVQO_DEFINE(QoxFaceNormalDirectionAttribute, "{6BB4A731-4D4B-4711-8E25-78F9B70099A0}");

void QoxFaceRegionSelectionData::Region::Fields(ZmoFields& f) {
  f(witness);
  f(face);
}

void QoxFaceRegionSelectionData::Fields(ZmoFields& f) { f(regions_); }

void QoxFaceNormalDirectionAttribute::SetFaceNormalDirectionData(uint32_t profile,
                                                                 const ZuGePoint3d& point,
                                                                 const ZuGeVector3d& direction) {
  profile_ = profile;
  point_ = point;
  direction_ = direction;
}

void QoxFaceNormalDirectionAttribute::Fields(ZmoFields& f) {
  f(profile_);
  f(point_);
  f(direction_);
}
