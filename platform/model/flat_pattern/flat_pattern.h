// The flat pattern of a part: the shape that is cut from a sheet before the part is formed. It is a
// part of its own inside the part's document, with its own fragment, stop node and work features,
// and holds one solid: a body of the part laid flat, its base face on the XY plane.
//
// Nothing is unbent: the body must already be a plate (see lay_flat.h). The flat pattern follows
// its body whenever the part recomputes; when the body can no longer be laid flat, the flat pattern
// keeps its last solid and turns comatose.
#pragma once

#include <string>

#include "platform/geometry/matrix3d.h"
#include "platform/model/documents/part.h"

class QoxBool;
class QoxEnum;
class QoxFaceId;

class QoxFlatPattern : public QoxPart {
  ZMO_CLASS(QoxFlatPattern, QoxPart);

 public:
  // How the flat pattern is turned about its normal. The numbers are stored.
  enum class Alignment : int32_t {
    kAsLaid = 0,            // the part's X axis, laid into the base face, is the X axis
    kAlongLongestEdge = 1,  // the longest straight edge of the base face runs along X
  };
  // Where its origin is. The numbers are stored.
  enum class Origin : int32_t {
    kFromPart = 0,   // the part's origin, laid onto the base face
    kBoxCorner = 1,  // the lowest corner of the flat pattern's box
  };
  struct Settings {
    Alignment alignment = Alignment::kAsLaid;
    Origin origin = Origin::kFromPart;
    bool turned = false;        // a half turn about the normal, after the alignment
    bool base_face_up = false;  // the base face on top, at the plate's thickness
    bool operator==(const Settings&) const = default;
  };

  // The part's flat pattern; null when it has none, and for a flat pattern itself.
  static ZmoRef<QoxFlatPattern> Of(const ZmoRef<QoxPart>& part);
  // Makes the flat pattern of the part from the body that holds the face, and lays it flat. Fails,
  // making nothing, when the part has one already or the body cannot be laid flat.
  static WyxResult Create(const ZmoRef<QoxPart>& part, const ObxFACE& base_face,
                          const Settings& settings, ZmoRef<QoxFlatPattern>& made);
  // A flat pattern of the part that is laid out from a given solid, not from a body of the part:
  // that of a derived part takes its member's. Its solid is a copy of `flat`, already laid flat.
  static ZmoRef<QoxFlatPattern> CreateLaidOut(const ZmoRef<QoxPart>& part, const ObxBODY& flat,
                                              const Settings& settings);
  // Takes the flat pattern out of its part, with everything that it holds.
  static void Delete(const ZmoRef<QoxFlatPattern>& flat_pattern);

  const ZmoRef<QoxPart>& GetPart() const { return part_; }
  // The body of the part that it is made from; null for one that is laid out from a given solid.
  const ZmoRef<QoxBody>& GetSourceBody() const { return source_body_; }
  const ZmoRef<QoxFaceId>& GetBaseFace() const { return base_face_; }
  const ZmoRef<QoxBool>& GetBaseFaceUp() const { return base_face_up_; }
  const ZmoRef<QoxEnum>& GetAlignment() const { return alignment_; }
  const ZmoRef<QoxEnum>& GetOrigin() const { return origin_; }
  const ZmoRef<QoxBool>& GetTurned() const { return turned_; }
  Settings GetSettings() const;
  void SetSettings(const Settings& settings);
  // From the part's coordinates to the flat pattern's, as last laid flat.
  const ZuGeMatrix3d& GetMatrix() const { return matrix_; }
  // The laid-flat solid; null before the first success.
  ObxBODY GetFlatBody() const;

  // Whether it lays its source body flat at every update, or keeps the solid that it is given.
  bool FollowsSourceBody() const { return follows_source_body_; }
  // Records where the solid comes from, for one that is laid out from a given solid.
  void SetSource(const ZmoRef<QoxBody>& body, const ObxFACE& base_face);
  void SetMatrix(const ZuGeMatrix3d& matrix) { matrix_ = matrix; }
  // That of the family member whose flat pattern it is; empty for the part's own.
  const std::wstring& GetName() const { return name_; }
  void SetName(const std::wstring& name) { name_ = name; }

  // Lays the source body flat again as it stands now. On failure the last solid stays, and the
  // flat pattern is comatose until an update succeeds. A flat pattern laid out from a given solid
  // takes a copy of `flat` in its place, and without one changes nothing, its health included.
  WyxResult Update(const ObxBODY& flat = {});

  // Use Create.
  explicit QoxFlatPattern(const ZmoRef<QoxPart>& part);

 protected:
  void BeforeDestroy() override;

 private:
  QoxFlatPattern() = default;
  void Fields(ZmoFields& f);
  WyxResult TakeCopy(const ObxBODY& flat);

  ZmoRef<QoxPart> part_;
  bool follows_source_body_ = true;
  ZmoRef<QoxBody> source_body_;
  ZmoRef<QoxFaceId> base_face_;
  ZmoRef<QoxBool> base_face_up_;
  ZmoRef<QoxEnum> alignment_;
  ZmoRef<QoxEnum> origin_;
  ZmoRef<QoxBool> turned_;
  ZuGeMatrix3d matrix_;
  std::wstring name_;
};
