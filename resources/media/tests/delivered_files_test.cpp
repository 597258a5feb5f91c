// The files the control library finds in its own folder, checked where the build puts
// them (beside the DLLs and this test): the still image, the application presets as the
// library reads them under the Japanese code page, and the compiled help.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "file_io.h"
#include "tests/support/test_support.h"

namespace {

using halvik::test::SiblingPath;

// A file that can't be read gives an empty string, just as an empty file does, so callers notice
// it only through their own checks on the content. Zero bytes are kept, which lets the help test
// search a binary file.
std::string ReadText(const std::string& path) {
  const auto bytes = media::ReadWholeFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Code page 932 text as UTF-16, the way the Japanese system shows it.
std::wstring FromCp932(const std::string& text) {
  // The first call has no output buffer and only returns the length needed. The size is passed
  // explicitly, so no terminator is counted. With MB_ERR_INVALID_CHARS a malformed byte sequence
  // makes the call return 0 instead of being replaced silently.
  const int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
  // Empty text also ends here, because the call returns 0 for a length of 0. The preset test
  // searches for the start of this placeholder, so the two wordings must stay in step.
  if (n <= 0) return L"(not code page 932)";
  std::wstring wide(n, L'\0');
  MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

// Sections of a preset file: "section/key" -> value, lines split at CR LF only.
std::map<std::string, std::string> ParsePreset(const std::string& text) {
  std::map<std::string, std::string> values;
  std::string section;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    // A last line without CR LF is taken up to the end of the text.
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 2;
    // A bare "[]" is too short to be a section and falls through to the key test.
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
    } else if (const std::size_t eq = line.find('='); eq != std::string::npos) {
      // Only the first '=' splits, so a value may contain more of them. The section prefix keeps
      // the two Ver keys apart, as "DSTINFO/Ver" and "ProfCapApp/Ver"; a key repeated within one
      // section keeps its last value.
      values[section + "/" + line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  return values;
}

TEST(DeliveredFiles, AllSitBesideTheLibrary) {
  for (const char* name : {"CapBackImage.bmp", "Tollan.chm", "mipo_QT_Low.avi", "mipo_QT_Normal.avi",
                           "mipo_QT_High.avi", "AppProfile"}) {
    EXPECT_NE(GetFileAttributesA(SiblingPath(name).c_str()), INVALID_FILE_ATTRIBUTES) << name;
  }
  // INVALID_FILE_ATTRIBUTES has every bit set and would pass this check, so a missing folder is
  // caught by the loop above.
  EXPECT_TRUE(GetFileAttributesA(SiblingPath("AppProfile").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(DeliveredFiles, StillImageIsA640x480BottomUp24BitBitmap) {
  const auto file = media::ReadWholeFile(SiblingPath("CapBackImage.bmp"));
  ASSERT_TRUE(file);
  // 54 is the 14-byte file header plus the 40-byte info header. A row is 640 * 3 = 1920 bytes,
  // already a multiple of 4, so no padding is added. The test stops here on a mismatch, which
  // keeps the header reads below within the data.
  ASSERT_EQ(file->size(), 54u + 640 * 480 * 3);
  const BITMAPINFOHEADER* info = reinterpret_cast<const BITMAPINFOHEADER*>(file->data() + 14);
  EXPECT_EQ((*file)[0], 'B');
  EXPECT_EQ((*file)[1], 'M');
  EXPECT_EQ(info->biWidth, 640);
  EXPECT_EQ(info->biHeight, 480) << "positive: bottom-up rows";
  EXPECT_EQ(info->biBitCount, 24);
  EXPECT_EQ(info->biCompression, static_cast<DWORD>(BI_RGB));

  // The system's own loader takes it as it is.
  HBITMAP bitmap = static_cast<HBITMAP>(
      LoadImageA(nullptr, SiblingPath("CapBackImage.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  ASSERT_NE(bitmap, nullptr);
  DIBSECTION section{};
  // GetObject fills a whole DIBSECTION only for a bitmap loaded with LR_CREATEDIBSECTION; for
  // another bitmap it returns the smaller BITMAP size.
  EXPECT_EQ(GetObjectA(bitmap, sizeof section, &section), static_cast<int>(sizeof section));
  EXPECT_EQ(section.dsBm.bmWidth, 640);
  EXPECT_EQ(section.dsBm.bmHeight, 480);
  EXPECT_EQ(section.dsBm.bmBitsPixel, 24);
  DeleteObject(bitmap);
}

TEST(DeliveredFiles, WebMeetingPresetHasTheExactShiftJisBytes) {
  // The literal is broken after some escapes because \x takes in every hex digit that follows:
  // "\x8b" joined to "c" would read as one oversized escape. Kept apart they give the bytes 8B 63,
  // one double-byte character.
  const std::string expected =
      "[DSTINFO]\r\n"
      "Ver=1\r\n"
      "Video_FrameRate=24\r\n"
      "Video_Height=480\r\n"
      "Video_Width=640\r\n"
      "\r\n"
      "[ProfCapApp]\r\n"
      "ProfComment=\x95\xa1\x90\x94\x90l\x82\xccWeb\x89\xef\x8b"
      "c\x8c\xfc\x82\xaf\x82\xc5\x82\xb7\x81"
      "B\x8e\x91\x97\xbf\x82\xe2\x89\xe6\x96\xca\x82\xf0\x8c\xa9\x82\xb9\x82\xc4\x82\xe0\x95\xb6\x8e\x9a\x82\xaa\x93\xc7"
      "\x82\xdd\x8e\xe6\x82\xea\x82\xe9\x91\xe5\x82\xab\x82\xb3\x82\xc5\x82\xb7\x81"
      "B\r\n"
      "ProfCommentEnglish=For web meetings with several people. Large enough that text stays readable when you "
      "show documents or your screen.\r\n"
      "ProfName=Web\x89\xef\x8b"
      "c\r\n"
      "ProfNameEnglish=Web meeting\r\n"
      "Ver=1\r\n"
      "\r\n";
  const std::string actual = ReadText(SiblingPath("AppProfile\\02_WebMeeting.cpf"));
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(FromCp932(ParsePreset(actual)["ProfCapApp/ProfName"]), L"Web会議");
}

TEST(DeliveredFiles, EveryPresetReadsAsAnApplicationPreset) {
  // Sizes of the settings dialog's resolution list and its frame rates.
  const std::set<std::pair<int, int>> sizes = {{80, 60},   {160, 120}, {240, 180}, {320, 240}, {400, 300},
                                               {480, 360}, {640, 480}, {560, 420}, {720, 480}};
  const std::set<int> rates = {1, 10, 15, 24, 30, 60};
  const std::map<std::string, std::wstring> names = {
      {"01_VideoCall.cpf", L"ビデオ通話"},      {"02_WebMeeting.cpf", L"Web会議"},
      {"03_LiveStreaming.cpf", L"ライブ配信"}, {"04_VideoChat.cpf", L"ビデオチャット"},
      {"05_LowBandwidth.cpf", L"低速回線向けチャット"}};

  std::set<std::string> found;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(SiblingPath("AppProfile\\*.cpf").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  // FindFirstFile has already filled in the first match, so it is stored before the next is asked
  // for.
  do {
    found.insert(data.cFileName);
  } while (FindNextFileA(search, &data));
  FindClose(search);
  // Equal counts here, together with the lookup of each name below, mean the folder holds exactly
  // the listed presets.
  ASSERT_EQ(found.size(), names.size());

  for (const auto& [file, name] : names) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(found.count(file));
    const std::string text = ReadText(SiblingPath("AppProfile\\" + file));
    for (std::size_t i = 0; i < text.size(); ++i) {
      // ParsePreset would leave lines joined at a bare line feed, so the endings are checked
      // before parsing.
      if (text[i] == '\n') {
        ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare line feed at " << i;
      }
    }
    // Not const, since operator[] adds an empty value for a missing key. Such a key then fails the
    // checks below: its text is empty, or atoi turns it into 0, which is in neither list.
    auto values = ParsePreset(text);
    EXPECT_EQ(FromCp932(values["ProfCapApp/ProfName"]), name);
    EXPECT_FALSE(values["ProfCapApp/ProfComment"].empty());
    // Shown in an English user interface.
    EXPECT_FALSE(values["ProfCapApp/ProfNameEnglish"].empty());
    EXPECT_FALSE(values["ProfCapApp/ProfCommentEnglish"].empty());
    EXPECT_LE(values["ProfCapApp/ProfCommentEnglish"].size(), 259u);
    // The limit counts bytes, not characters: 259 bytes hold at most 129 double-byte characters.
    EXPECT_LE(values["ProfCapApp/ProfComment"].size(), 259u) << "the reader keeps 259 bytes";
    EXPECT_EQ(FromCp932(values["ProfCapApp/ProfComment"]).find(L"(not"), std::wstring::npos);
    const int width = std::atoi(values["DSTINFO/Video_Width"].c_str());
    const int height = std::atoi(values["DSTINFO/Video_Height"].c_str());
    // Width and height are looked up as a pair, so 640 x 360 fails although each number occurs in
    // the list.
    EXPECT_TRUE(sizes.count({width, height})) << width << " x " << height;
    EXPECT_TRUE(rates.count(std::atoi(values["DSTINFO/Video_FrameRate"].c_str())));
  }
}

TEST(DeliveredFiles, HelpIsACompiledHelpFileWithEveryTopic) {
  const std::string chm = ReadText(SiblingPath("Tollan.chm"));
  ASSERT_GT(chm.size(), 8000u);
  EXPECT_EQ(chm.substr(0, 4), "ITSF");
  // The directory names every stored file in plain text; the pages themselves are compressed.
  for (const char* entry : {"/#SYSTEM", "/toc.hhc", "/index.hhk", "/index.htm", "/start.htm", "/wizard.htm",
                            "/toolbar.htm", "/profile.htm", "/settings.htm", "/apps.htm", "/style.css"})
    EXPECT_NE(chm.find(entry), std::string::npos) << entry;
}

}  // namespace
