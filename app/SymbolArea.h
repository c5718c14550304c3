// How large a symbol image the program draws: (modules + 8) x multiplier
// pixels a side, the 8 being a quiet zone of four modules on each side.
#pragma once

#include <cstdint>

// The largest side the program draws, copies or saves. Qt's raster paint
// engine works in 16-bit device coordinates for much of its clipping.
constexpr int kMaxSymbolSide = 32767;

// The side in pixels without overflow; 0 for a multiplier of 0 or less.
constexpr int64_t SymbolSide64(int moduleCount, int multiplier) {
  return multiplier <= 0 ? 0 : (int64_t(moduleCount) + 8) * multiplier;
}

constexpr bool SymbolSideDrawable(int moduleCount, int multiplier) {
  return SymbolSide64(moduleCount, multiplier) <= kMaxSymbolSide;
}

// The largest multiplier whose image a symbol of moduleCount can have.
constexpr int MaxMultiplier(int moduleCount) { return kMaxSymbolSide / (moduleCount + 8); }
