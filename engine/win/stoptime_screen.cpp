/*
 * Reads a destination's still-image file, converts it to a frame of the destination's size and
 * shares that frame between threads. Rebuild does the slow file and pixel work before taking the
 * lock, then swaps destination and image in together, so readers wait only for the swap and see a
 * matching pair of members.
 */
#include "engine/win/stoptime_screen.h"

#include <utility>

#include "engine/core/bmp_image.h"

namespace halvik::engine {

std::vector<std::uint8_t> ReadStillImageFile(const char* path) {
  std::vector<std::uint8_t> bytes;
  if (!path || !path[0]) return bytes;
  UniqueHandle file(CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return bytes;
  LARGE_INTEGER size{};
  // Checked on the 64-bit size, before the casts below narrow it.
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart <= 0 ||
      static_cast<std::uint64_t>(size.QuadPart) > kMaxBmpFileSize)
    return bytes;
  bytes.resize(static_cast<std::size_t>(size.QuadPart));
  DWORD read = 0;
  if (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
  // A short read keeps only the bytes that arrived; a failed one leaves the result empty.
  bytes.resize(read);
  return bytes;
}

int CStoptimeScreenData::Rebuild(const CapDst* d) {
  if (!d) {
    CriticalSectionLock lock(lock_);
    destination_ = CapDst{};
    return 0;
  }
  CapDst copy = *d;
  // The caller's array may be full with no terminator, and CreateFileA needs one.
  copy.szStillImagePath[kStillImagePathSize - 1] = 0;
  std::shared_ptr<const PackedFrame> image;
  // A width or height of zero or less leaves image null, which then replaces the previous image.
  if (copy.nWidth > 0 && copy.nHeight > 0) {
    const std::vector<std::uint8_t> file = ReadStillImageFile(copy.szStillImagePath);
    PackedFrame built = BuildStillImage(file.empty() ? nullptr : file.data(), file.size(), copy.nWidth, copy.nHeight);
    if (!built.Empty()) {
      try {
        image = std::make_shared<const PackedFrame>(std::move(built));
      } catch (const std::bad_alloc&) {
        image.reset();  // no memory: no image, nothing is sent while stopped
      }
    }
  }
  CriticalSectionLock lock(lock_);
  destination_ = copy;
  image_ = std::move(image);
  return 1;
}

std::shared_ptr<const PackedFrame> CStoptimeScreenData::Image() const {
  CriticalSectionLock lock(lock_);
  return image_;
}

const std::uint8_t* CStoptimeScreenData::PixelData(DibHeader* header, std::uint32_t* size) const {
  CriticalSectionLock lock(lock_);
  if (size) *size = image_ ? static_cast<std::uint32_t>(image_->ImageSize()) : 0;
  if (!image_) return nullptr;
  if (header) *header = image_->Header();
  return image_->Bits();
}

CapDst CStoptimeScreenData::Destination() const {
  CriticalSectionLock lock(lock_);
  return destination_;
}

}  // namespace halvik::engine
