/*
 * Builds the state from a derived part and keeps only its copier.
 */
#include "module/derive/bodies/copier_state.h"

#include "module/derive/documents/derived_part.h"
#include "module/storage/meta_type_library.h"

TVQO_DEFINE(QoxDPCState, "{2148C03C-0B42-4200-B203-21A691487F0B}", .flags = kZmoWithDefaultNew);

// `part` must not be null; its copier is read once, here.
QoxDPCState::QoxDPCState(const ZmoRef<QoxDerivedPart>& part)
    : QoxState(part->GetFragment()), copier_(part->GetDerivedPartCopier()) {}

void QoxDPCState::Fields(ZmoFields& f) { f(copier_); }
