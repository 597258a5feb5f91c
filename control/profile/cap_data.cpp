/*
 * Keeps one capture setting self-contained. A movie source holds a raw pointer into the record's
 * own filePath, so assignment and SetFileSource fill the string first and aim the pointer
 * afterwards; code that changes filePath directly must aim it again. CopyTo goes through
 * CopySource, which carries over just the fields that belong to the source's kind.
 */
#include "control/profile/cap_data.h"

namespace halvik::control {

RECT PrimaryScreenRect() {
  RECT rect{};
#ifdef _WIN32
  rect.right = GetSystemMetrics(SM_CXSCREEN);
  rect.bottom = GetSystemMetrics(SM_CYSCREEN);
#endif
  return rect;
}

CQuenbyCapData::CQuenbyCapData() {
  SetWholeDesktop();
  dst.nWidth = kDefaultWidth;
  dst.nHeight = kDefaultHeight;
  dst.nFps = kDefaultFps;
}

CQuenbyCapData::CQuenbyCapData(const CQuenbyCapData& other) { *this = other; }

CQuenbyCapData& CQuenbyCapData::operator=(const CQuenbyCapData& other) {
  // The path a movie source points at is what counts, wherever it lives; the copy keeps
  // it in its own storage.
  std::string path = other.filePath;
  // Taken before filePath changes, because on self-assignment the pointer leads into that very
  // string.
  if (other.src.nKind == engine::kCapKindMovie && other.src.movie.pszFilePath) path = other.src.movie.pszFilePath;
  filePath = std::move(path);
  src = other.src;
  // Assigning src brought the other record's pointer along; it would dangle once that record is
  // gone or its path changes.
  if (src.nKind == engine::kCapKindMovie) src.movie.pszFilePath = filePath.c_str();
  dst = other.dst;
  profName = other.profName;
  profComment = other.profComment;
  return *this;
}

void CQuenbyCapData::SetFileSource(const std::string& path) {
  filePath = path;
  src = {};
  src.nKind = engine::kCapKindMovie;
  src.movie.pszFilePath = filePath.c_str();
}

void CQuenbyCapData::SetWholeDesktop() {
  src = {};
  src.nKind = engine::kCapKindDesktop;
  src.desktop.rcArea = PrimaryScreenRect();
}

bool CQuenbyCapData::CopySource(const engine::CapSrc& from) {
  switch (from.nKind) {
    case engine::kCapKindWindow:
      src = {};
      src.nKind = engine::kCapKindWindow;
      src.window.hWnd = from.window.hWnd;
      src.window.rcArea = from.window.rcArea;
      return true;
    case engine::kCapKindDesktop:
      src = {};
      src.nKind = engine::kCapKindDesktop;
      src.desktop.rcArea = from.desktop.rcArea;
      return true;
    case engine::kCapKindMovie:
      // Through a copy: `from` may be this record's own source.
      SetFileSource(std::string(from.movie.pszFilePath ? from.movie.pszFilePath : ""));
      return true;
    default: return false;
  }
}

bool CQuenbyCapData::CopyTo(CQuenbyCapData& other) const {
  other.dst = dst;
  // Size, name and comment are copied even when the source kind is refused; only the result tells
  // that the other record kept its old source.
  const bool copied = other.CopySource(src);
  other.profName = profName;
  other.profComment = profComment;
  return copied;
}

}  // namespace halvik::control
