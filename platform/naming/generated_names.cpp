#include "platform/naming/generated_names.h"

namespace {

// The name with every proto name of `from` made one of `to`, its sources and bounds too.
FqxName Reidentified(const FqxName& name, const FqxFeatureIdentifier& from,
                     const FqxFeatureIdentifier& to) {
  if (!name) return name;
  FqxBrepName copy = *name;
  if (copy.identifier == from) copy.identifier = to;
  for (FqxName& source : copy.sources) source = Reidentified(source, from, to);
  for (FqxName& bound : copy.bounds) bound = Reidentified(bound, from, to);
  return FqxName(std::move(copy));
}

}  // namespace

bool FqxNameUtil::StandsFor(const FqxName& handed, const FqxName& made) {
  if (!handed || !made || handed->kind != made->kind) return false;
  if (handed == made) return true;
  FqxBrepName renamed = *made;
  renamed.identifier = handed->identifier;
  return FqxName(renamed) == handed ||
         Reidentified(made, made->identifier, handed->identifier) == handed;
}
