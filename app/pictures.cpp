// The window's pictures, loaded by resource name on first use and kept.
#include <string>

#include "app/main_window.h"

namespace {

// Mutable global state, shared by every caller of the accessors below.
struct PictureSlot {
  explicit PictureSlot(const char* name) : resourceName(name) {}
  const char* resourceName;
  bool tried = false;
  toolkit::PictureRef cached;
};

// The names are passed to the loader as written, with the extension included where there is one.
PictureSlot gRadeonLogo{"RadeonLogo"};
PictureSlot gLogoGeforce{"logo_geforce.jpg"};
PictureSlot gM1Logo{"M1Logo"};
PictureSlot gPCIeZeverador{"PCIeZeverador"};
PictureSlot gPciegen3vsgen4{"pciegen3vsgen4"};
PictureSlot gBildschirmfoto128{"Bildschirmfoto128"};

// A loaded picture comes from the cache; while the cache is empty, every call loads again, so a
// missing resource costs one load per call.
toolkit::PictureRef picture(PictureSlot& slot) {
  if (slot.tried && slot.cached) return slot.cached;
  if (!slot.tried) {
    slot.tried = true;
    slot.cached.reset();
  }
  // A load that finds nothing or fails leaves the cache empty: the next call asks again.
  slot.cached = toolkit::pictureLoader().load(slot.resourceName);
  return slot.cached;
}

}  // namespace

toolkit::PictureRef RadeonLogo() { return picture(gRadeonLogo); }
toolkit::PictureRef logo_geforce() { return picture(gLogoGeforce); }
toolkit::PictureRef M1Logo() { return picture(gM1Logo); }
toolkit::PictureRef PCIeZeverador() { return picture(gPCIeZeverador); }
toolkit::PictureRef pciegen3vsgen4() { return picture(gPciegen3vsgen4); }
toolkit::PictureRef Bildschirmfoto128() { return picture(gBildschirmfoto128); }

// Empties all six slots, so each picture loads afresh on its next use.
void ReleasePictures() {
  for (PictureSlot* slot : {&gRadeonLogo, &gLogoGeforce, &gM1Logo, &gPCIeZeverador,
                            &gPciegen3vsgen4, &gBildschirmfoto128}) {
    slot->tried = false;
    slot->cached.reset();
  }
}

// Same as ReleasePictures, for tests that need every picture loaded anew.
void ResetPictureCacheForTesting() { ReleasePictures(); }
