/*
 * Reads the assembly structure of a STEP model straight from its entities, provided that the whole
 * model is of one simple kind, and otherwise returns false. Structure first notes the entities by
 * type, then Connect links them by index and checks them, and only then does Transfer translate
 * shapes. Transfer orders the definitions so that parts precede the assemblies that place them,
 * makes one product for each, and fills in the occurrences last. Entities are matched by address,
 * so the model must outlive the Structure built on it.
 */
#include "platform/kernel/internal/step_structure.h"

#include <Geom_Axis2Placement.hxx>
#include <STEPControl_ActorRead.hxx>
#include <StepBasic_Product.hxx>
#include <StepBasic_ProductDefinition.hxx>
#include <StepBasic_ProductDefinitionFormation.hxx>
#include <StepData_StepModel.hxx>
#include <StepGeom_Axis2Placement3d.hxx>
#include <StepRepr_ItemDefinedTransformation.hxx>
#include <StepRepr_MappedItem.hxx>
#include <StepRepr_NextAssemblyUsageOccurrence.hxx>
#include <StepRepr_ProductDefinitionShape.hxx>
#include <StepRepr_PropertyDefinition.hxx>
#include <StepRepr_Representation.hxx>
#include <StepRepr_RepresentationRelationshipWithTransformation.hxx>
#include <StepRepr_Transformation.hxx>
#include <StepShape_ContextDependentShapeRepresentation.hxx>
#include <StepShape_ShapeDefinitionRepresentation.hxx>
#include <StepToGeom.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <unordered_map>
#include <unordered_set>

#include "platform/base/text.h"

namespace obx::internal {
namespace {

using Key = const Standard_Transient*;

template <typename Type>
Handle(Type) As(const Handle(Standard_Transient) & entity) {
  // Null when the entity is null or of another type; subtypes are accepted.
  return Handle(Type)::DownCast(entity);
}

std::wstring TextOf(const Handle(TCollection_HAsciiString) & text) {
  return text.IsNull() ? std::wstring() : Wyx::FromUtf8(text->ToCString());
}

// A product goes by its name, or by its id when the name is blank.
std::wstring ProductName(const Handle(StepBasic_ProductDefinition) & definition) {
  const Handle(StepBasic_ProductDefinitionFormation) formation = definition->Formation();
  if (formation.IsNull() || formation->OfProduct().IsNull()) return {};
  const Handle(StepBasic_Product) product = formation->OfProduct();
  const Handle(TCollection_HAsciiString) name = product->Name();
  // UsefullLength leaves out trailing spaces, so a name of spaces alone counts as 0 and gives way
  // to the id. OccurrenceName uses Length and would keep such a name.
  return !name.IsNull() && name->UsefullLength() > 0 ? TextOf(name) : TextOf(product->Id());
}

// An occurrence goes by its name, or by its id when it has none.
std::wstring OccurrenceName(const Handle(StepRepr_NextAssemblyUsageOccurrence) & usage) {
  const Handle(TCollection_HAsciiString) name = usage->Name();
  return !name.IsNull() && name->Length() > 0 ? TextOf(name) : TextOf(usage->Id());
}

struct Usage {
  Handle(StepRepr_NextAssemblyUsageOccurrence) entity;
  Handle(StepRepr_RepresentationRelationshipWithTransformation) relation;
  // Connect accepts exactly one; none would leave the part without a place and two would leave it
  // ambiguous.
  int relations = 0;  // the relations of shapes that place it
};

struct Definition {
  Handle(StepBasic_ProductDefinition) entity;
  Handle(StepRepr_Representation) shape;  // of its one shape definition
  int shapes = 0;
  // Indices into usages_, not into definitions_.
  std::vector<size_t> usages;  // that it places, in the file's order
  bool placed = false;         // by an occurrence
};

class Structure {
 public:
  explicit Structure(const Handle(StepData_StepModel) & model) {
    // The model numbers its entities from 1. All are noted before any is linked, since an entity
    // may refer to one that stands later in the file.
    for (int number = 1; number <= model->NbEntities(); ++number) Note(model->Value(number));
    // Connect runs only when nothing noted has ruled the model out, and a model without
    // definitions is not plain.
    plain_ = plain_ && !definitions_.empty() && Connect();
  }

  bool IsPlain() const { return plain_; }

  // The products under `roots`, each after all that it places.
  bool Transfer(STEPControl_Reader& reader, std::deque<StepShapeProduct>& products,
                std::vector<ObxStepOccurrence>& roots) {
    std::vector<State> states(definitions_.size(), State::kUnread);
    std::vector<size_t> order;
    for (size_t index = 0; index < definitions_.size(); ++index) {
      const Definition& definition = definitions_[index];
      // A root is placed by nothing. A definition with neither a shape nor usages is left out, as
      // it has nothing to show.
      if (definition.placed || (definition.shape.IsNull() && definition.usages.empty())) continue;
      if (!Order(index, states, order)) return false;
      // Holds the index of the definition for now; it is exchanged for that of the product once
      // the products exist.
      roots.push_back({{}, index, {}});
    }
    std::vector<size_t> product_of(definitions_.size());
    for (const size_t index : order) {
      const Definition& definition = definitions_[index];
      // Taken from the current size, so products already in the list are counted in. Say
      // definition 0 places 1 twice and 2 once: the order is 1, 2, 0, so in an empty list they
      // become products 0, 1 and 2, the assembly's occurrences point to 0, 0 and 1, and the root
      // changes from 0 to 2.
      product_of[index] = products.size();
      StepShapeProduct& product = products.emplace_back();
      product.name = ProductName(definition.entity);
      // Only a definition that places nothing is translated, and just once however often it is
      // placed. If the translation fails, the product stays in the list without a shape, so the
      // indices still hold.
      if (definition.usages.empty() && reader.TransferEntity(definition.entity))
        product.shape = ScaledShape(reader.WS()->TransferReader()->ShapeResult(definition.entity),
                                    kCentimetresPerMillimetre);
    }
    const auto process = reader.WS()->TransferReader()->TransientProcess();
    // Of its own, as the translator's would keep the units of the last representation.
    const Handle(STEPControl_ActorRead) actor = new STEPControl_ActorRead();
    for (const size_t index : order)
      for (const size_t usage : definitions_[index].usages) {
        // Tested inside the loops, so a model without occurrences does not need a process.
        if (process.IsNull() || actor.IsNull()) return false;
        products[product_of[index]].occurrences.push_back(
            {OccurrenceName(usages_[usage].entity),
             product_of[DefinitionOf(usages_[usage].entity->RelatedProductDefinition())],
             PlacementFrom(Transform(usages_[usage], *actor, process))});
      }
    for (ObxStepOccurrence& root : roots) root.product = product_of[root.product];
    return true;
  }

 private:
  enum class State { kUnread, kReading, kRead };

  void Note(const Handle(Standard_Transient) & entity) {
    if (const auto definition = As<StepBasic_ProductDefinition>(entity)) {
      // The size before the push is the index that the new entry is about to get.
      index_of_.emplace(definition.get(), definitions_.size());
      definitions_.push_back({definition});
    } else if (const auto usage = As<StepRepr_NextAssemblyUsageOccurrence>(entity)) {
      usage_of_.emplace(usage.get(), usages_.size());
      usages_.push_back({usage});
    } else if (const auto shape = As<StepShape_ShapeDefinitionRepresentation>(entity)) {
      shape_definitions_.push_back(shape);
    } else if (const auto placing = As<StepShape_ContextDependentShapeRepresentation>(entity)) {
      placings_.push_back(placing);
    } else if (const auto relation = As<StepRepr_RepresentationRelationship>(entity)) {
      // Takes in the relations with a transformation as well, being a subtype; Connect later tells
      // those used by a placing from the rest.
      relations_.push_back(relation);
    } else if (As<StepRepr_MappedItem>(entity)) {
      plain_ = false;  // a shape placed inside a representation: an assembly of another kind
    }
  }

  size_t DefinitionOf(const Handle(StepBasic_ProductDefinition) & definition) const {
    const auto found = index_of_.find(definition.get());
    // SIZE_MAX also answers a null definition, as no null key is ever noted. Connect refuses any
    // usage with such an end, so later code indexes with the result unchecked.
    return found == index_of_.end() ? SIZE_MAX : found->second;
  }

  // Links the entities noted, and checks that each is of the common kind.
  bool Connect() {
    for (const auto& shape : shape_definitions_) {
      const auto property = shape->Definition().PropertyDefinition();
      if (property.IsNull()) continue;
      const size_t index = DefinitionOf(property->Definition().ProductDefinition());
      if (index == SIZE_MAX) continue;  // the shape of an aspect, or of an occurrence
      // A second shape would overwrite the first, but the count then reaches 2 and the model is
      // refused below.
      definitions_[index].shape = shape->UsedRepresentation();
      ++definitions_[index].shapes;
    }
    std::unordered_set<Key> placing_relations;
    for (const auto& placing : placings_) {
      const auto product_shape = placing->RepresentedProductRelation();
      if (product_shape.IsNull()) return false;
      const auto usage =
          usage_of_.find(product_shape->Definition().ProductDefinitionRelationship().get());
      const auto relation = As<StepRepr_RepresentationRelationshipWithTransformation>(
          placing->RepresentationRelation());
      // The placing must belong to a noted occurrence and carry a transformation; anything else
      // makes the whole model not plain.
      if (usage == usage_of_.end() || relation.IsNull()) return false;
      usages_[usage->second].relation = relation;
      ++usages_[usage->second].relations;
      placing_relations.insert(relation.get());
    }
    for (size_t index = 0; index < usages_.size(); ++index) {
      const Usage& usage = usages_[index];
      const size_t parent = DefinitionOf(usage.entity->RelatingProductDefinition());
      const size_t child = DefinitionOf(usage.entity->RelatedProductDefinition());
      if (parent == SIZE_MAX || child == SIZE_MAX || usage.relations != 1) return false;
      definitions_[parent].usages.push_back(index);
      // Keeps the child from being taken as a root in Transfer.
      definitions_[child].placed = true;
    }
    std::unordered_set<Key> assembly_shapes;
    for (const Definition& definition : definitions_) {
      if (definition.shapes > 1) return false;
      if (definition.usages.empty()) continue;
      // An assembly's own shape is never translated, so it may hold nothing but axis placements;
      // geometry in it would be lost.
      if (definition.shape.IsNull() || !HoldsOnlyPlacements(definition.shape)) return false;
      assembly_shapes.insert(definition.shape.get());
    }
    // A relation of shapes outside a placing would add a shape to an assembly.
    for (const auto& relation : relations_)
      if (!placing_relations.contains(relation.get()) &&
          (assembly_shapes.contains(relation->Rep1().get()) ||
           assembly_shapes.contains(relation->Rep2().get())))
        return false;
    // Comes last, as it relies on both ends of each usage being known, on its one relation and on
    // the assembly having a shape.
    for (const Usage& usage : usages_)
      if (!IsPlainPlacing(usage)) return false;
    return true;
  }

  static bool HoldsOnlyPlacements(const Handle(StepRepr_Representation) & shape) {
    for (int item = 1; item <= shape->NbItems(); ++item)
      if (As<StepGeom_Axis2Placement3d>(shape->ItemsValue(item)).IsNull()) return false;
    return true;
  }

  // Between the shape of the part placed and that of its assembly, either way round, each axis
  // placement an item of its own side.
  bool IsPlainPlacing(const Usage& usage) {
    const Definition& parent =
        definitions_[DefinitionOf(usage.entity->RelatingProductDefinition())];
    const Definition& child = definitions_[DefinitionOf(usage.entity->RelatedProductDefinition())];
    const auto transformation =
        usage.relation->TransformationOperator().ItemDefinedTransformation();
    if (transformation.IsNull() || child.shape.IsNull()) return false;
    const auto from = As<StepGeom_Axis2Placement3d>(transformation->TransformItem1());
    const auto to = As<StepGeom_Axis2Placement3d>(transformation->TransformItem2());
    const auto first = usage.relation->Rep1(), second = usage.relation->Rep2();
    const bool forward = first == child.shape && second == parent.shape;
    const bool reversed = first == parent.shape && second == child.shape;
    // The order of the tests matters: a match either way round shows that both representations are
    // real, and only then does Holds look into them.
    return !from.IsNull() && !to.IsNull() && (forward || reversed) && Holds(first, from) &&
           Holds(second, to);
  }

  bool Holds(const Handle(StepRepr_Representation) & shape,
             const Handle(Standard_Transient) & item) {
    // The items of a representation are listed on the first question about it and kept, so an
    // assembly with 1000 occurrences is not walked through 1000 times.
    auto [items, made] = items_.try_emplace(shape.get());
    if (made)
      for (int number = 1; number <= shape->NbItems(); ++number)
        items->second.insert(shape->ItemsValue(number).get());
    return items->second.contains(item.get());
  }

  // As the translator places a part: from the first placement to the second, each in the units of
  // its own representation, turned round when the relation runs from the assembly to the part.
  gp_Trsf Transform(const Usage& usage, STEPControl_ActorRead& actor,
                    const Handle(Transfer_TransientProcess) & process) const {
    const auto transformation =
        usage.relation->TransformationOperator().ItemDefinedTransformation();
    // PrepareUnits sets the units that the next conversion uses, so each call must directly
    // precede its own placement. With the first side in inches and the second in millimetres,
    // swapped calls would be wrong by a factor of 25.4.
    actor.PrepareUnits(usage.relation->Rep1(), process);
    const auto from = StepToGeom::MakeAxis2Placement(
        As<StepGeom_Axis2Placement3d>(transformation->TransformItem1()));
    actor.PrepareUnits(usage.relation->Rep2(), process);
    const auto to = StepToGeom::MakeAxis2Placement(
        As<StepGeom_Axis2Placement3d>(transformation->TransformItem2()));
    gp_Trsf transform;
    // A placement that cannot be converted leaves the identity, so the part stays unmoved.
    if (from.IsNull() || to.IsNull()) return transform;
    // The target goes first, as SetTransformation turns coordinates in its first system into those
    // in its second. With from at the origin and to at (10, 0, 0), both unturned, the part's
    // origin lands at (10, 0, 0).
    transform.SetTransformation(gp_Ax3(to->Ax2()), gp_Ax3(from->Ax2()));
    const Definition& child = definitions_[DefinitionOf(usage.entity->RelatedProductDefinition())];
    // Here the first side is the assembly: with from at (10, 0, 0) and to at the origin, the
    // result above moves by -10, and its inverse by the wanted +10.
    if (usage.relation->Rep1() != child.shape) transform.Invert();
    return transform;
  }

  // Depth first, so that each product comes after all that it places; a product that places
  // itself, however deep, is no plain structure.
  bool Order(size_t index, std::vector<State>& states, std::vector<size_t>& order) const {
    if (states[index] == State::kRead) return true;
    // Met again while its own parts are still being ordered, so it contains itself.
    if (states[index] == State::kReading) return false;
    states[index] = State::kReading;
    for (const size_t usage : definitions_[index].usages)
      if (!Order(DefinitionOf(usages_[usage].entity->RelatedProductDefinition()), states, order))
        return false;
    // Marked as read only after all its parts, so a part shared by several assemblies is listed
    // once, ahead of each of them.
    states[index] = State::kRead;
    order.push_back(index);
    return true;
  }

  bool plain_ = true;
  std::vector<Definition> definitions_;
  std::vector<Usage> usages_;
  std::unordered_map<Key, size_t> index_of_, usage_of_;
  std::vector<Handle(StepShape_ShapeDefinitionRepresentation)> shape_definitions_;
  std::vector<Handle(StepShape_ContextDependentShapeRepresentation)> placings_;
  std::vector<Handle(StepRepr_RepresentationRelationship)> relations_;
  // Filled on demand by Holds, keyed by representation.
  std::unordered_map<Key, std::unordered_set<Key>> items_;
};

}  // namespace

bool TransferPlainProducts(STEPControl_Reader& reader, std::deque<StepShapeProduct>& products,
                           std::vector<ObxStepOccurrence>& roots) {
  const Handle(StepData_StepModel) model = reader.StepModel();
  if (model.IsNull()) return false;
  Structure structure(model);
  // Transfer runs only on a plain model, so a refusal by the checks leaves products and roots as
  // they were given.
  const bool transferred = structure.IsPlain() && structure.Transfer(reader, products, roots);
  return transferred;
}

}  // namespace obx::internal
