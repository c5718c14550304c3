// The size a printed symbol has on paper, in millimetres, read from the
// print layout: the dots that ComputePrintLayout gives the modules and the
// quiet zone, at the printer's resolution. The print dialog and the main
// window's status bar show it; the print dialog also turns a size typed in
// millimetres into a module density.
#pragma once

#include <QString>

#include "PrintLayout.h"

struct SPrintedSize {
  // The modules alone, from the first module's first dot to the last one's
  // end, across and down.
  double SymbolWidth = 0.0;
  double SymbolHeight = 0.0;
  // The footprint with its quiet zone of four modules a side.
  double FootprintWidth = 0.0;
  double FootprintHeight = 0.0;
};

// The printed size of the symbol that layout places for request (whose
// resolution converts dots to millimetres). A layout of no modules gives
// zero symbol sizes.
SPrintedSize PrintedSizeOf(const SPrintRequest& request, const SPrintLayout& layout);

// The size in words, in the user's number format: "29.99 mm square, quiet
// zone included: 36.0 mm"; where the two axes differ in print,
// "29.99 x 30.03 mm, quiet zone included: 36.0 x 36.1 mm".
QString PrintedSizeText(const SPrintedSize& size);

// The module density that prints moduleCount modules over millimetres:
// 25.4 x moduleCount / millimetres. 0 when either is not above 0 (or the
// size is not a finite number).
double DensityForSymbolSize(double millimetres, int moduleCount);
