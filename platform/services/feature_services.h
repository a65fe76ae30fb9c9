// Small questions that other modules ask about features of particular kinds. The module that owns
// those kinds answers them.
#pragma once

#include "platform/kernel/entity.h"
#include "platform/services/service.h"

class QoxFragment;
class QoxInstance;
class QoxLoftWireSet;
class QoxPoint2dSetSet;
class QoxState;

// Makes the feature that brings two surfaces into a fragment as bodies of their own.
class SvxBodyInitializerUtil : public SvxStaticService<SvxBodyInitializerUtil> {
 public:
  static constexpr WyxGUID kId{"{A3C1E5F7-2B4D-4E6F-8A0C-1D3E5F7A9B2C}"};

  // Takes the kernel bodies over; `first` and `second` are handed on to the feature-making service.
  virtual void CreateSurfaceBodyInitializer(const ObxBODY& first_body, const ObxBODY& second_body,
                                            uint32_t first, const ZmoRef<QoxFragment>& fragment,
                                            uint32_t value, uint32_t second) const = 0;
};

// Reusable feature templates.
class SvxMotivaUtil : public SvxStaticService<SvxMotivaUtil> {
 public:
  static constexpr WyxGUID kId{"{B4D2F6A8-3C5E-4F70-9B1D-2E4F6A8B0C3D}"};

  // Whether the instance was made from a template that carries template information.
  virtual bool HasTemplateInfo(const ZmoRef<QoxInstance>& instance) const = 0;
  virtual const WyxGUID& GetMotivaFeatureGuid() const = 0;
};

// Stitch features.
class SvxKnitUtil : public SvxStaticService<SvxKnitUtil> {
 public:
  static constexpr WyxGUID kId{"{C5E3A7B9-4D6F-4081-AC2E-3F5A7B9C1D4E}"};

  virtual bool IsKnitFeature(const ZmoRef<QoxInstance>& instance) const = 0;
  // Whether a stitch keeps its result a surface; false for any other feature.
  virtual bool GetKnitOption(const ZmoRef<QoxInstance>& instance) const = 0;
};

// What the upgrades of other modules read and write of a loft. Each leaves any other feature alone.
class SvxLoftMigrateUtil : public SvxStaticService<SvxLoftMigrateUtil> {
 public:
  static constexpr WyxGUID kId{"{D6F4B8CA-5E7A-4192-BD3F-4A6B8CAD2E5F}"};

  virtual void GetLoftPointSets(const ZmoRef<QoxInstance>& instance,
                                ZmoRef<QoxPoint2dSetSet>& sets) const = 0;
  virtual void GetLoftWireSet(const ZmoRef<QoxInstance>& instance,
                              ZmoRef<QoxLoftWireSet>& sections) const = 0;
  virtual void SetLoftState8(const ZmoRef<QoxInstance>& instance,
                             const ZmoRef<QoxState>& state) const = 0;
};

// Threads.
class SvxThreadFactory : public SvxStaticService<SvxThreadFactory> {
 public:
  static constexpr WyxGUID kId{"{E7A5C9DB-6F8B-42A3-CE40-5B7C9DBE3F60}"};

  // Whether a cosmetic thread lies on the face: its size says what diameter the face must keep.
  virtual bool IsThreadedFace(const ObxFACE& face) const = 0;
};
