// The registration with Windows 11 as the installer runs it: PellamMFReg.exe in a folder
// of its own, with the stand-in mfsensorgroup.dll beside it (which records every call
// and its parameters) or without one, as under plain Wine. And the source's sensor-profile
// collection, made with the stand-in's functions.
#include <gtest/gtest.h>

#include <windows.h>
#include <mfapi.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/win/owners.h"
#include "mfcamera/source/sensor_group_api.h"
#include "mfcamera/source/sensor_profile.h"
#include "tests/support/reported_system.h"
#include "tests/support/test_support.h"

namespace halvik {
namespace {

using Lines = std::vector<std::string>;

constexpr int kExitDone = 0, kExitUsage = 2, kExitNeedsWindows11 = 3, kExitCallFailed = 4;
const std::string kCreateLine =
    "MFCreateVirtualCamera type=0 lifetime=1 access=1 name=Halvik VirtualCam "
    "source={B3CE8326-1213-4814-9BD0-A1BBF0BB809B} categories=0";

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Wine reports the first build of Windows 11 (or another) to the programs started while
// this lives; null leaves the system as it is.
class ReportedBuild {
 public:
  explicit ReportedBuild(const DWORD* build) {
    if (build) system_.emplace(test::ReportedSystem::Record{nullptr, 10, 0, *build});
  }
  bool Ok() const { return !system_ || system_->Ok(); }

 private:
  std::optional<test::ReportedSystem> system_;
};
constexpr DWORD kWindows11 = 22000, kBuildBefore = 21999;

// Sets an environment variable of this process (and so of the programs it starts) for
// the owner's lifetime; null clears it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) { SetEnvironmentVariableA(name, value); }
  ~ScopedVariable() { SetEnvironmentVariableA(name_, nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
};

// Where the program runs: a folder with a copy of it and, when asked, a library named
// mfsensorgroup.dll beside it.
enum class Beside { kNothing, kStandIn, kLibraryWithoutTheFunction };

class RegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test::TempFilePath(test::UniqueTag("pellammfreg"));
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
    log_ = folder_ + "\\calls.txt";
  }

  void TearDown() override {
    for (const char* name : {"PellamMFReg.exe", "mfsensorgroup.dll", "calls.txt", "output.txt"})
      DeleteFileA((folder_ + "\\" + name).c_str());
    RemoveDirectoryA(folder_.c_str());
  }

  void Place(Beside beside) {
    ASSERT_TRUE(CopyFileA(test::SiblingPath("PellamMFReg.exe").c_str(), (folder_ + "\\PellamMFReg.exe").c_str(), FALSE));
    const std::string library = folder_ + "\\mfsensorgroup.dll";
    if (beside == Beside::kStandIn) {
      ASSERT_TRUE(CopyFileA(test::SiblingPath("standin\\mfsensorgroup.dll").c_str(), library.c_str(), FALSE));
    }
    if (beside == Beside::kLibraryWithoutTheFunction) {
      ASSERT_TRUE(CopyFileA(test::SiblingPath("PellamMF.dll").c_str(), library.c_str(), FALSE));
    }
  }

  // Runs the program with these arguments: its exit code; its output goes to output_.
  int Run(const std::string& arguments) {
    ScopedVariable log("HALVIK_TEST_SENSOR_GROUP_LOG", log_.c_str());
    const std::string outputFile = folder_ + "\\output.txt";
    const int code = test::RunCommand("\"" + folder_ + "\\PellamMFReg.exe\" " + arguments, 60000, outputFile);
    output_ = ReadAll(outputFile);
    return code;
  }

  Lines Calls() const { return test::ReadLines(log_); }

  std::string folder_, log_, output_;
};

TEST_F(RegistrationTest, InstallAndRemoveMakeTheCallsWindowsExpects) {
  const struct {
    const char* command;
    Lines calls;
    const char* said;
  } cases[] = {
      {"install", {kCreateLine, "Start callback=null", "camera released"},
       "Windows lists it as \"Halvik VirtualCam Windows Virtual Camera\""},
      // Remove takes the camera away for good; Shutdown would not, and is never called.
      {"remove", {kCreateLine, "Remove", "camera released"}, "removed the camera \"Halvik VirtualCam\""},
  };
  Place(Beside::kStandIn);
  const ReportedBuild windows11(&kWindows11);
  ASSERT_TRUE(windows11.Ok());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    DeleteFileA(log_.c_str());
    EXPECT_EQ(Run(c.command), kExitDone) << output_;
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_NE(output_.find(c.said), std::string::npos) << output_;
  }
}

TEST_F(RegistrationTest, WithoutSoftwareCamerasItSaysSoAndExitsWithItsOwnCode) {
  const struct {
    const char* name;
    const DWORD* build;  // null: the build the system reports
    Beside beside;
    const char* why;
  } cases[] = {
      // Wine reports Windows 10 at most, so the system's own build is below 22000 here.
      {"this system's build", nullptr, Beside::kStandIn, "this is build "},
      {"the build before Windows 11", &kBuildBefore, Beside::kStandIn, "this is build 21999"},
      {"no library", &kWindows11, Beside::kNothing, "no mfsensorgroup.dll"},
      {"a library without the function", &kWindows11, Beside::kLibraryWithoutTheFunction,
       "has no MFCreateVirtualCamera"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Place(c.beside);
    const ReportedBuild reported(c.build);
    ASSERT_TRUE(reported.Ok());
    for (const char* command : {"install", "remove"}) {
      EXPECT_EQ(Run(command), kExitNeedsWindows11) << command << ": " << output_;
      EXPECT_NE(output_.find("the Media Foundation camera needs Windows 11 (build 22000 or later)"), std::string::npos)
          << output_;
      EXPECT_NE(output_.find(c.why), std::string::npos) << output_;
      EXPECT_TRUE(Calls().empty()) << "the stand-in was called";
    }
  }
}

TEST_F(RegistrationTest, AFailingCallIsNamedWithItsHresult) {
  const struct {
    const char* failing;
    const char* command;
    Lines calls;
    const char* said;
  } cases[] = {
      {"MFCreateVirtualCamera", "install", {kCreateLine}, "MFCreateVirtualCamera failed: HRESULT 0x80070005"},
      {"Start", "install", {kCreateLine, "Start callback=null", "camera released"},
       "IMFVirtualCamera::Start failed: HRESULT 0x80070005"},
      {"Remove", "remove", {kCreateLine, "Remove", "camera released"},
       "IMFVirtualCamera::Remove failed: HRESULT 0x80070005"},
  };
  Place(Beside::kStandIn);
  const ReportedBuild windows11(&kWindows11);
  ASSERT_TRUE(windows11.Ok());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    DeleteFileA(log_.c_str());
    ScopedVariable failing("HALVIK_TEST_SENSOR_GROUP_FAIL", c.failing);
    EXPECT_EQ(Run(c.command), kExitCallFailed) << output_;
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_NE(output_.find(c.said), std::string::npos) << output_;
  }
}

TEST_F(RegistrationTest, AnUnknownCommandGetsTheUsage) {
  Place(Beside::kStandIn);
  const ReportedBuild windows11(&kWindows11);
  ASSERT_TRUE(windows11.Ok());
  for (const char* arguments : {"", "uninstall", "install remove"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(Run(arguments), kExitUsage);
    EXPECT_NE(output_.find("usage: PellamMFReg install | remove"), std::string::npos) << output_;
    EXPECT_TRUE(Calls().empty());
  }
}

class SensorProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MFStartup(MF_VERSION, MFSTARTUP_LITE), S_OK);
    ASSERT_EQ(MFCreateAttributes(attributes_.Put(), 4), S_OK);
  }
  void TearDown() override {
    attributes_.Reset();
    MFShutdown();
  }
  ComInit com_{COINIT_MULTITHREADED};
  ComPtr<IMFAttributes> attributes_;
};

TEST_F(SensorProfileTest, TheSourceAttributesGetACollectionWithTheLegacyProfile) {
  const std::string log = test::TempFilePath(test::UniqueTag("profiles") + ".txt");
  ScopedVariable logging("HALVIK_TEST_SENSOR_GROUP_LOG", log.c_str());
  // Freed last: the collection's code lives in it.
  UniqueModule standIn(LoadLibraryA(test::SiblingPath("standin\\mfsensorgroup.dll").c_str()));
  ASSERT_TRUE(standIn.Valid());
  {
    ASSERT_EQ(mfcamera::AddLegacyProfile(attributes_.Get(), standIn.Get()), S_OK);
    ComPtr<mfcamera::ISensorProfileCollection> collection;
    ASSERT_EQ(attributes_->GetUnknown(mfcamera::kSensorProfileCollectionAttribute,
                                      mfcamera::kIidSensorProfileCollection, collection.PutVoid()),
              S_OK);
    ASSERT_EQ(collection->GetProfileCount(), 1u);
    ComPtr<mfcamera::ISensorProfile> profile;
    ASSERT_EQ(collection->GetProfile(0, profile.Put()), S_OK);
    mfcamera::SensorProfileId id{};
    ASSERT_EQ(profile->GetProfileId(&id), S_OK);
    EXPECT_TRUE(id.type == mfcamera::kLegacyCameraProfile);
    EXPECT_EQ(id.index, 0u);
    attributes_->DeleteAllItems();
  }
  const Lines expected = {
      "MFCreateSensorProfileCollection",
      "MFCreateSensorProfile type={B4894D81-62B7-4EEC-8740-80658C4A9D3E} index=0 constraints=(null)",
      // Every size and subtype the stream offers, at its 30 frames a second.
      "AddProfileFilter stream=0 filter=((RES==;FRT<=30,1;SUT==))",
      "AddProfile type={B4894D81-62B7-4EEC-8740-80658C4A9D3E} index=0",
  };
  EXPECT_EQ(test::ReadLines(log), expected);
  DeleteFileA(log.c_str());
}

TEST_F(SensorProfileTest, WithoutTheFunctionsTheAttributesStayAsTheyWere) {
  // A library without them, and this system's own search (Wine has no mfsensorgroup.dll).
  EXPECT_EQ(mfcamera::AddLegacyProfile(attributes_.Get(), GetModuleHandleA("kernel32.dll")), E_NOTIMPL);
  mfcamera::AddSensorProfiles(attributes_.Get());
  UINT32 count = 99;
  ASSERT_EQ(attributes_->GetCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
}

}  // namespace
}  // namespace halvik
