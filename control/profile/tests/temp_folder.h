// A fresh folder for one test's files, removed with everything in it afterwards, and
// small helpers to read, write and list its files. Works natively and under Wine.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace halvik::control::test {

// Owns one folder on disk from construction to destruction. Paths from File are valid only as long
// as the object lives.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    // The random number keeps test processes that run at the same time out of each other's
    // folders.
    path_ = std::filesystem::temp_directory_path() / ("halvik-profile-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // The error_code overload does not throw on a file system error, which would end the program
    // if it came out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Two copies would both remove the same folder.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string Path() const { return path_.string(); }
  // Only builds the path; nothing is created on disk.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

  static void MakeFolder(const std::string& path) { std::filesystem::create_directory(path); }
  static void RemoveFolder(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }

  std::vector<std::string> FileNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename().string());
    return names;
  }

 private:
  std::filesystem::path path_;
};

// Returns false and leaves `out` alone when the file cannot be opened. Binary mode keeps CRLF as
// two bytes on Windows.
inline bool ReadFileBytes(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

inline bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Flushing before the stream is tested brings out errors of writes that were still buffered.
  return static_cast<bool>(out.flush());
}

// Subfolders are listed too, so a leftover folder also makes this false.
inline bool OnlyFileIs(const TempFolder& folder, const std::string& name) {
  const std::vector<std::string> names = folder.FileNames();
  return names.size() == 1 && names[0] == name;
}

}  // namespace halvik::control::test
