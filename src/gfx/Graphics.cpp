#include "gfx/Graphics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "gfx/DXCtrl.h"
#include "gfx/PackSizes.h"
#include "platform/LittleEndian.h"

using platform::BmpImage;
using platform::DisplayDevice;
using platform::LockedRect;
using platform::Surface;
using platform::SurfacePtr;

SurfacePtr MenuImages[30];
SurfacePtr GameImages[40];
SurfacePtr MirroredImages[12];

namespace {

// ---------------------------------------------------------------------------------------
// Pack errors. Both readers below report the same fault with the same words.

[[noreturn]] void ThrowCannotOpen(const std::string& file) {
  throw PackError(file + ": cannot open the picture pack (" + std::strerror(errno) + ")");
}
[[noreturn]] void ThrowCannotRead(const std::string& file) {
  throw PackError(file + ": cannot read the picture pack (" + std::strerror(errno) + ")");
}
[[noreturn]] void ThrowMissing(const std::string& file, int index, int count) {
  throw PackError(file + ": entry " + std::to_string(index) + " is missing (the pack ends after " +
                  std::to_string(count) + " entries)");
}
[[noreturn]] void ThrowCutShort(const std::string& file, int index) {
  throw PackError(file + ": entry " + std::to_string(index) + " is cut short");
}
[[noreturn]] void ThrowNegativeLength(const std::string& file, int index, int32_t length) {
  throw PackError(file + ": entry " + std::to_string(index) + " has a negative length (" +
                  std::to_string(length) + ")");
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

File OpenPack(const std::string& file, int64_t& size) {
  File f(std::fopen(file.c_str(), "rb"));
  if (!f) ThrowCannotOpen(file);
  if (std::fseek(f.get(), 0, SEEK_END) != 0) ThrowCannotRead(file);
  size = std::ftell(f.get());
  if (size < 0 || std::fseek(f.get(), 0, SEEK_SET) != 0) ThrowCannotRead(file);
  return f;
}

// The whole pack in memory with the place of every entry, found in one pass over the
// lengths. Entries after the first damaged one are unreachable, as they are when the pack
// is walked from the start.
class PackIndex {
 public:
  explicit PackIndex(const std::string& file) : file_(file) {
    int64_t size = 0;
    File f = OpenPack(file, size);
    bytes_.resize(size_t(size));
    if (size > 0 && std::fread(bytes_.data(), 1, bytes_.size(), f.get()) != bytes_.size())
      ThrowCannotRead(file);
    size_t pos = 0;
    while (pos < bytes_.size()) {
      const size_t left = bytes_.size() - pos;
      if (left < 4) {
        fault_ = Fault::CutShort;
        return;
      }
      const int32_t length = le::ReadS32(bytes_.data() + pos);
      if (length < 0) {
        fault_ = Fault::NegativeLength;
        faultLength_ = length;
        return;
      }
      if (size_t(length) > left - 4) {
        fault_ = Fault::CutShort;
        return;
      }
      entries_.push_back({bytes_.data() + pos + 4, size_t(length)});
      pos += 4 + size_t(length);
    }
  }

  std::span<const uint8_t> Entry(int index) const {
    const int count = int(entries_.size());
    if (index < count) return entries_[size_t(index)];
    switch (fault_) {
      case Fault::None: ThrowMissing(file_, index, count);
      case Fault::CutShort: ThrowCutShort(file_, count);
      case Fault::NegativeLength: ThrowNegativeLength(file_, count, faultLength_);
    }
    ThrowMissing(file_, index, count);
  }

 private:
  enum class Fault { None, CutShort, NegativeLength };
  std::string file_;
  std::vector<uint8_t> bytes_;
  std::vector<std::span<const uint8_t>> entries_;
  Fault fault_ = Fault::None;
  int32_t faultLength_ = 0;
};

// Decodes one entry and puts it on a new surface with the magenta key; null when the
// display cannot make the surface.
[[noreturn]] void ThrowNotBmp(const std::string& file, int index, const std::string& error) {
  throw PackError(file + ": entry " + std::to_string(index) + " is not a valid BMP picture (" +
                  error + ")");
}

// The largest picture the game draws from an entry: the size of its slot in the pack's size
// table; for entries past the table, the screen.
PackImageSize LargestFor(int index) {
  return index >= 0 && index < kPackImageCount ? kPackImageSizes[index]
                                               : PackImageSize{kScreenWidth, kScreenHeight};
}

SurfacePtr MakeImageSurface(DisplayDevice& dd, const std::string& file, int index,
                            std::span<const uint8_t> bytes) {
  // The size comes first: a few damaged bytes must not make the decoder and the surface
  // ask for a picture many times larger than anything the game draws.
  std::string error;
  int width = 0, height = 0;
  if (!platform::ReadBmpSize(bytes.data(), bytes.size(), width, height, error))
    ThrowNotBmp(file, index, error);
  const PackImageSize largest = LargestFor(index);
  if (width > largest.Width || height > largest.Height)
    throw PackError(file + ": entry " + std::to_string(index) + " is " + std::to_string(width) +
                    " x " + std::to_string(height) + " pixels, larger than the " +
                    std::to_string(largest.Width) + " x " + std::to_string(largest.Height) +
                    " the game draws there");
  BmpImage bitmap;
  if (!platform::DecodeBmp(bytes.data(), bytes.size(), bitmap, error))
    ThrowNotBmp(file, index, error);
  SurfacePtr surface = dd.CreateSurface(bitmap.Width, bitmap.Height);
  if (!surface) return nullptr;
  CopyBitmapToSurface(surface.get(), &bitmap, 0, 0, 0, 0);
  SetSurfaceColorKey(surface.get(), KEY_COLOR);
  return surface;
}

}  // namespace

SurfacePtr LoadPackImage(DisplayDevice& dd, const std::string& fileName, uint8_t index) {
  // Walk the lengths from the start, seeking over the payloads before the wanted entry.
  int64_t size = 0;
  File f = OpenPack(fileName, size);
  int64_t pos = 0;
  for (int i = 0;; ++i) {
    uint8_t head[4];
    const size_t got = std::fread(head, 1, 4, f.get());
    if (got != 4) {
      if (std::ferror(f.get())) ThrowCannotRead(fileName);
      if (got == 0) ThrowMissing(fileName, index, i);
      ThrowCutShort(fileName, i);
    }
    const int32_t length = le::ReadS32(head);
    if (length < 0) ThrowNegativeLength(fileName, i, length);
    pos += 4;
    if (length > size - pos) ThrowCutShort(fileName, i);
    if (i == index) {
      std::vector<uint8_t> payload(static_cast<size_t>(length));
      if (length > 0 && std::fread(payload.data(), 1, payload.size(), f.get()) != payload.size())
        ThrowCannotRead(fileName);
      f.reset();
      return MakeImageSurface(dd, fileName, index, payload);
    }
    if (std::fseek(f.get(), length, SEEK_CUR) != 0) ThrowCannotRead(fileName);
    pos += length;
  }
}

void LoadGraphics(DisplayDevice& dd, const std::string& fileName) {
  // The pack is opened and indexed at the first load, after slot 0 has been emptied, so a
  // missing pack leaves the holders exactly as an entry-by-entry load would.
  std::optional<PackIndex> pack;
  auto load = [&](int index) {
    if (!pack) pack.emplace(fileName);
    return MakeImageSurface(dd, fileName, index, pack->Entry(index));
  };

  for (int slot = 0; slot < 30; ++slot) {
    MenuImages[slot].reset();
    MenuImages[slot] = load(40 + slot);
  }
  for (int slot = 0; slot < 40; ++slot) {
    GameImages[slot].reset();
    GameImages[slot] = load(slot);
  }
  for (int slot = 0; slot < 12; ++slot) {
    MirroredImages[slot].reset();
    const SurfacePtr& original = GameImages[slot];
    if (!original) {
      // Nothing to mirror (its surface could not be made): the slot gets the picture as
      // it is in the pack.
      MirroredImages[slot] = load(slot);
      continue;
    }
    // GameImages[slot] was decoded from the same entry moments ago: a surface of its size
    // with the same key, filled with its mirror image, is what reloading the entry and
    // mirroring over it would give.
    SurfacePtr mirrored = dd.CreateSurface(original->Width(), original->Height());
    if (mirrored) {
      SetSurfaceColorKey(mirrored.get(), KEY_COLOR);
      MirrorSurface(*original, *mirrored);
    }
    MirroredImages[slot] = std::move(mirrored);
  }

  // Widgets: each one that does not exist yet is created; existing ones keep their state.
  CreateWidgets();
}

void FreeGraphics() {
  for (auto& s : MenuImages) s.reset();
  for (auto& s : GameImages) s.reset();
  for (auto& s : MirroredImages) s.reset();
  FreeWidgets();
}

void MirrorSurface(Surface& source, Surface& target) {
  if (&source == &target || source.Width() != target.Width() || source.Height() != target.Height())
    return;
  LockedRect t, s;
  if (FAILED(target.Lock(nullptr, t))) return;
  if (FAILED(source.Lock(nullptr, s))) {
    target.Unlock();
    return;
  }
  const int w = t.Width;
  for (int r = 0; r < t.Height; ++r) {
    const uint32_t* from = s.Row(r);
    uint32_t* to = t.Row(r);
    for (int c = 0; c < w; ++c) to[c] = from[w - 1 - c];
  }
  source.Unlock();
  target.Unlock();
}

HRESULT CopyBitmapToSurface(Surface* surface, const BmpImage* bitmap, int x, int y, int dx,
                            int dy) {
  if (!surface || !bitmap) return E_FAIL;
  surface->Restore();
  if (dx == 0) dx = bitmap->Width;
  if (dy == 0) dy = bitmap->Height;
  if (x < 0 || y < 0 || dx <= 0 || dy <= 0 || int64_t(x) + dx > bitmap->Width ||
      int64_t(y) + dy > bitmap->Height)
    return DDERR_INVALIDRECT;
  LockedRect lr;
  const HRESULT hr = surface->Lock(nullptr, lr);
  if (FAILED(hr)) return hr;
  const int w = lr.Width, h = lr.Height;
  for (int r = 0; r < h; ++r) {
    uint32_t* to = lr.Row(r);
    const int sy = y + int(int64_t(r) * dy / h);
    const uint32_t* from = bitmap->Pixels.data() + size_t(sy) * size_t(bitmap->Width) + x;
    if (dx == w) {
      std::memcpy(to, from, size_t(w) * 4);
    } else {
      for (int c = 0; c < w; ++c) to[c] = from[int64_t(c) * dx / w];
    }
  }
  surface->Unlock();
  return DD_OK;
}

uint32_t ColorMatch(Surface* surface, COLORREF rgb) {
  if (!surface) return CLR_INVALID;
  LockedRect lr;
  if (FAILED(surface->Lock(nullptr, lr))) return CLR_INVALID;
  // Every surface holds 0x00RRGGBB words, so the value rgb takes when written to a pixel
  // and read back through the lock is ColorToPixel(rgb); no need to touch pixel (0, 0).
  const uint32_t value = rgb == CLR_INVALID ? lr.Row(0)[0] : ColorToPixel(rgb);
  surface->Unlock();
  return value;
}

HRESULT SetSurfaceColorKey(Surface* surface, COLORREF rgb) {
  if (!surface) return E_FAIL;
  if (surface->IsLost()) return DDERR_SURFACELOST;
  const uint32_t key = ColorMatch(surface, rgb);
  if (key == CLR_INVALID) return DDERR_SURFACEBUSY;
  surface->SetColorKey(key);
  return DD_OK;
}
