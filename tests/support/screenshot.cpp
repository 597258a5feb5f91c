/*
 * Copies pixels off the screen with GDI and writes them out as PNG without an image library.
 * SaveScreenshot works out the folder from the environment, copies the rectangle into a bitmap in
 * memory, reorders its bytes and hands them to EncodePng, which builds the file from checksummed
 * chunks around one uncompressed zlib stream. ShowsDetail makes the same kind of copy but only
 * compares colours, so a caller can wait for a window to paint before saving. Both read the screen
 * and not the window, so anything that covers the window ends up in the copy.
 */
#include "tests/support/screenshot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace halvik::test {
namespace {

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // Zero minus the low bit is a mask of all ones or all zeros, so the polynomial is applied only
    // when that bit is set, without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk's length counts the data alone, while its checksum covers type and data; that is why
// start is taken after the length has been written.
void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBig32(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored blocks: no compression, just framing and the checksum.
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& raw) {
  std::vector<std::uint8_t> out = {0x78, 0x01};
  std::size_t offset = 0;
  // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465. The body
  // runs at least once, so empty input still gets its final block, of length 0.
  do {
    const std::size_t length = std::min<std::size_t>(65535, raw.size() - offset);
    const bool last = offset + length == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    // The format repeats the length with its bits inverted, low byte first like the length itself.
    out.push_back(static_cast<std::uint8_t>(~length));
    out.push_back(static_cast<std::uint8_t>(~length >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
               raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
    offset += length;
  } while (offset < raw.size());
  // Adler-32 over the uncompressed bytes; unlike the block lengths it is stored high byte first.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBig32(out, (b << 16) | a);
  return out;
}

}  // namespace

// rgbRows must hold at least width * 3 * height bytes with no padding between rows, since each row
// is cut out by its position.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgbRows) {
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  std::vector<std::uint8_t> raw;
  raw.reserve((stride + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    const auto row = rgbRows.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(y));
    raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(stride));
  }
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBig32(header, static_cast<std::uint32_t>(width));
  PutBig32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, truecolour
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", StoredZlib(raw));
  PutChunk(png, "IEND", {});
  return png;
}

bool ShowsDetail(HWND window) {
  RECT rect{};
  if (!window || !GetWindowRect(window, &rect)) return false;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  // The negative height makes the rows top-down, and 32 bits per pixel leave no padding between
  // them, so the loop below can treat the picture as one flat array.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool detail = false;
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // GDI may batch its drawing; the flush completes the copy before the bits are read directly.
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Stops at the first pixel that differs from pixel 0. The mask drops the top byte, which holds
    // no colour.
    for (std::size_t i = 1; i < count && !detail; ++i) detail = (pixels[i] & 0xFFFFFFu) != (pixels[0] & 0xFFFFFFu);
    SelectObject(memory, old);
  }
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return detail;
}

std::string SaveScreenshot(const std::string& name, HWND window) {
  const char* folder = std::getenv("HALVIK_SCREENSHOTS");
  if (!folder || !*folder) return {};
  CreateDirectoryA(folder, nullptr);
  // A run in a prefix that reports another system, or speaks another language, keeps its
  // pictures apart: win10, english, win10-english.
  std::string subfolder;
  // The values win7 here and japanese below add nothing to the path, so a run with both, or with
  // neither variable set, saves straight into the folder.
  if (const char* system = std::getenv("HALVIK_WINVER"); system && *system && std::strcmp(system, "win7") != 0) {
    subfolder = system;
  }
  if (const char* locale = std::getenv("HALVIK_LOCALE"); locale && *locale && std::strcmp(locale, "japanese") != 0) {
    subfolder += (subfolder.empty() ? "" : "-") + std::string(locale);
  }
  std::string directory = folder;
  if (!subfolder.empty()) {
    directory += "\\" + subfolder;
    CreateDirectoryA(directory.c_str(), nullptr);
  }
  RECT rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (window && !GetWindowRect(window, &rect)) return {};
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return {};

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::string written;
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    // Rows of a 24-bit DIB are padded to four bytes: 5 pixels take 15 bytes but a stride of 16.
    // The rows in rgb are packed, so source and target advance by different amounts.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
      const auto* src = static_cast<const std::uint8_t*>(bits) + stride * static_cast<std::size_t>(y);
      std::uint8_t* dst = rgb.data() + static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(y);
      for (int x = 0; x < width; ++x) {
        // The bitmap stores blue, green, red; PNG wants red first.
        dst[3 * x] = src[3 * x + 2];
        dst[3 * x + 1] = src[3 * x + 1];
        dst[3 * x + 2] = src[3 * x];
      }
    }
    SelectObject(memory, old);
    const std::vector<std::uint8_t> png = EncodePng(width, height, rgb);
    const std::string path = directory + "\\" + name + ".png";
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
      if (std::fwrite(png.data(), 1, png.size(), file) == png.size()) written = path;
      // Buffered data may fail to reach the file only at the close, so the path is taken back if
      // that fails.
      if (std::fclose(file) != 0) written.clear();
    }
  }
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return written;
}

}  // namespace halvik::test
