// Makes or changes a derived assembly that may be a shrinkwrap, with what only a host does for one.
#pragma once

class TvxRootDANode;

// Builds the derive if the tree has none yet, and otherwise commits the tree to it. Small parts are
// judged afresh, and the derive remembers whether it is a shrinkwrap and which faces it preserves.
// With the link-broken option it is then computed and cut off from its source.
bool CommitShrinkwrap(TvxRootDANode& root);
