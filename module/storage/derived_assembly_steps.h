// The step contexts in which the objects of older derived assemblies wait for their migrators. The
// objects enrol under these numbers as they are restored, and the migration plan gives each number
// to its migrator, so a number means the same on both sides.
#pragma once

#include <cstdint>

namespace QoxDAMigrationStep {

// Of the copier: a derive transform of scale 1, and the records and folders of each occurrence.
inline constexpr uint32_t kCopierTransform = 1;
inline constexpr uint32_t kCopierRecords = 3;
// Of the collector: the browser of the first releases, of the assembly's own objects, of a derive
// into one body, and of the folders beside the features.
inline constexpr uint32_t kAssemblyFirstBrowser = 1;
inline constexpr uint32_t kAssemblyOwnObjects = 2;
inline constexpr uint32_t kAssemblyOneBody = 6;
inline constexpr uint32_t kAssemblyFoldersBesideFeatures = 8;
// Of the occurrence folder of the oldest layout.
inline constexpr uint32_t kOldestFolder = 0;

}  // namespace QoxDAMigrationStep
