// What the commands that work on the derives of a part have in common.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/paths.h"
#include "platform/base/result.h"
#include "platform/storage/ref.h"

class NlxDocument;
class QoxDerivedCollector;
class QoxPart;

// Fails for a document that is not a part.
WyxResult OpenPart(const WyxPath& path, ZmoRef<QoxPart>& part);

// Those whose link is neither broken nor suppressed.
std::vector<ZmoRef<QoxDerivedCollector>> LiveDerivesOf(const ZmoRef<QoxPart>& part);
// An error that names every source of theirs that cannot be opened.
WyxResult CheckSources(const ZmoRef<QoxPart>& part);

// Runs `work`; if that fails, the result holds every message that it posted. Warnings are printed.
WyxResult WithAllMessages(const std::function<WyxResult()>& work);
// Computes the part, after saying which of its sources are themselves waiting for an update.
WyxResult ComputePart(const ZmoRef<QoxPart>& part);

// Has the next compute try again what is in error: it then succeeds, or says again why it cannot.
void RetryFailures(const ZmoRef<QoxPart>& part);
