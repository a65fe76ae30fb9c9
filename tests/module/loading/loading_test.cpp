// This program is linked with the platform alone, and gets at the module as any host would.
#include <dlfcn.h>
#include <gmock/gmock.h>

#include <cstdlib>

#include "module/front/module_entry.h"
#include "platform/base/paths.h"
#include "platform/base/resources.h"
#include "platform/base/trace.h"
#include "platform/model/feature_interface/feature_interface_map.h"
#include "platform/model/templates/extract_recognizer.h"
#include "platform/storage/meta_type.h"
#include "platform/storage/migrator.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

// The link names the running executable by its full path, so the paths below hold whatever the
// working directory is.
const fs::path kProgram = fs::read_symlink("/proc/self/exe");
// Going up twice drops the program's name and its folder: /x/bin/test gives /x/lib.
// RerunWithoutResources builds its copy to this same layout.
const fs::path kLibraries = kProgram.parent_path().parent_path() / "lib";
const fs::path kModule = kLibraries / "libTvQo.so";

// Everything that a module can leave behind in the platform.
auto Registrations() {
  // The order matters to callers: std::get<3> is the number of template recognizers. The last
  // entry is a name and not a count, so a library name left behind shows up as well.
  return std::tuple(QoxFeatExtLib::QoxFeatureInterfaceMap::Features().size(),
                    ZmoMetaType::All().size(), ZmoSegmentMigrator::All().size(),
                    QoxTemplateExtractRecognizerPriorityMgr::GetRecognizers().size(),
                    Wyx::DataFileLibraryName(57));
}

class ModuleLoading : public testing::Test {
 protected:
  // The sink holds a pointer to this fixture, so the destructor has to replace it before traces_
  // goes away.
  ModuleLoading() {
    Wyx::SetTraceSink([this](std::wstring_view text) { traces_.emplace_back(text); });
  }
  ~ModuleLoading() override { Wyx::SetTraceSink({}); }

  // A failed ASSERT returns from this function alone, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop before they call a null entry_.
  void Open() {
    module_ = dlopen(kModule.c_str(), RTLD_NOW);
    ASSERT_TRUE(module_) << dlerror();
    // decltype only borrows the signature from the header and makes no link-time reference, so the
    // symbol is found at run time.
    entry_ = reinterpret_cast<decltype(entry_)>(dlsym(module_, "TvQoModuleEntry"));
    ASSERT_TRUE(entry_);
  }

  void* module_ = nullptr;
  decltype(&TvQoModuleEntry) entry_ = nullptr;
  std::vector<std::wstring> traces_;
};

TEST_F(ModuleLoading, LeavesNothingRegisteredAndLoadsAgain) {
  const auto before = Registrations();
  // The second round shows that a module once unloaded can register again. The traces are cleared
  // because each round expects exactly two.
  for (int round = 0; round < 2; ++round) {
    traces_.clear();
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(entry_(TvQoEntryReason::kProcessAttach), 1);
    EXPECT_EQ(Wyx::DataFileLibraryName(57), L"TvQoRes");

    const auto attached = Registrations();
    EXPECT_EQ(std::get<3>(attached), std::get<3>(before) + 7) << "template recognizers";
    EXPECT_EQ(entry_(TvQoEntryReason::kThreadAttach), 1);
    EXPECT_EQ(entry_(TvQoEntryReason::kThreadDetach), 1);
    EXPECT_EQ(Registrations(), attached);

    EXPECT_EQ(entry_(TvQoEntryReason::kProcessDetach), 1);
    dlclose(module_);
    // RTLD_NOLOAD loads nothing and gives a handle only for a library still resident, so null
    // proves that dlclose removed it.
    EXPECT_EQ(dlopen(kModule.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "still in memory";
    EXPECT_EQ(Registrations(), before);
    EXPECT_THAT(traces_, ElementsAre(L"TVQO.DLL Initializing!\n", L"TVQO.DLL Terminating!\n"));
  }
}

// Runs the current test again, in an installation that has the libraries but no resources.
int RerunWithoutResources() {
  const TempFolder root;
  fs::create_directory(root / "bin");
  fs::create_directory(root / "lib");
  fs::copy(kProgram, root / "bin/test");
  for (const char* library : {"libTvQo.so", "libTvQoPlatform.so"})
    fs::copy(kLibraries / library, root / "lib" / library);
  const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
  // Zero means that the child ran and its tests passed. The quotes keep the shell from splitting
  // the path or expanding the filter's star.
  return std::system(
      ("'" + (root / "bin/test").string() + "' --gtest_brief=1 '--gtest_filter=*." + test + "'")
          .c_str());
}

TEST_F(ModuleLoading, RefusesWithoutItsResourceFile) {
  // With the resources installed, the real checks run in the child, which lacks the file and so
  // goes on past this branch.
  if (fs::exists(Wyx::ToFilePath(WyxUtil::GetLPResourceDLLPath(L"TvQoRes.dll")))) {
    EXPECT_EQ(RerunWithoutResources(), 0);
    return;
  }
  ASSERT_NO_FATAL_FAILURE(Open());
  // Taken after dlopen, so that what loading alone registers is not blamed on the refused attach.
  const auto loaded = Registrations();
  EXPECT_EQ(entry_(TvQoEntryReason::kProcessAttach), 0);
  EXPECT_EQ(Registrations(), loaded);
  EXPECT_EQ(entry_(TvQoEntryReason::kProcessDetach), 1);
  dlclose(module_);
  EXPECT_THAT(traces_, ElementsAre(L"TVQO.DLL Initializing!\n", L"TvQoRes not loaded",
                                   L"TVQO.DLL Terminating!\n"));
}

}  // namespace
