/*
 * Converts a print layout's dot counts back into millimetres at the printer's resolution and shows
 * them in the user's number format. It also reverses the conversion, giving the module density for
 * a wanted symbol size.
 */
#include "PrintedSize.h"

#include <cmath>

#include <QCoreApplication>
#include <QLocale>

SPrintedSize PrintedSizeOf(const SPrintRequest& request, const SPrintLayout& layout) {
  SPrintedSize size;
  // Without a resolution, all four sizes stay zero instead of dividing by it.
  if (request.ResolutionX <= 0 || request.ResolutionY <= 0) return size;
  auto mm = [](int dots, int resolution) { return double(dots) / resolution * kMillimetresPerInch; };
  size.FootprintWidth = mm(layout.Width, request.ResolutionX);
  size.FootprintHeight = mm(layout.Height, request.ResolutionY);
  const int n = layout.ModuleCount;
  if (n <= 0) return size;
  // The dots the job fills: the first module's start to the last one's end.
  const SDotRect first = ModuleDotRect(layout, 0, 0);
  // The span uses ModuleDotRect's truncated edges, so it matches the dots actually filled: 21
  // modules at 3.5 dots, with no anchor or offset, run from int(14) = 14 to int(87.5) = 87, which
  // is 73 dots.
  const SDotRect last = ModuleDotRect(layout, n - 1, n - 1);
  size.SymbolWidth = mm(last.X1 - first.X0, request.ResolutionX);
  size.SymbolHeight = mm(last.Y1 - first.Y0, request.ResolutionY);
  return size;
}

QString PrintedSizeText(const SPrintedSize& size) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  // Hundredths for the modules, tenths for the footprint: the axes are told
  // apart where the printed figures differ.
  const QString symbolX = locale.toString(size.SymbolWidth, 'f', 2);
  const QString symbolY = locale.toString(size.SymbolHeight, 'f', 2);
  const QString footX = locale.toString(size.FootprintWidth, 'f', 1);
  const QString footY = locale.toString(size.FootprintHeight, 'f', 1);
  // The short square form is used only when both rounded pairs print alike.
  if (symbolX == symbolY && footX == footY)
    return QCoreApplication::translate("PrintedSize", "%1 mm square, quiet zone included: %2 mm")
        .arg(symbolX, footX);
  return QCoreApplication::translate("PrintedSize",
                                     "%1 x %2 mm, quiet zone included: %3 x %4 mm")
      .arg(symbolX, symbolY, footX, footY);
}

double DensityForSymbolSize(double millimetres, int moduleCount) {
  if (!(millimetres > 0.0) || !std::isfinite(millimetres) || moduleCount <= 0) return 0.0;
  // For example, 21 modules over 7.4 mm gives 25.4 * 21 / 7.4 ≈ 72.08 modules per inch.
  return kMillimetresPerInch * moduleCount / millimetres;
}
