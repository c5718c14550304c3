/*
 * Gives every output type one row in a constant table and answers each question about types from
 * it: lookup by name or extension in any ASCII case, word lists for messages, and writing.
 * OutputTypeRow indexes the table by the enum's value, and the static_asserts keep that value
 * equal to the row's place. Lookups and lists walk the rows in that same order. The text writers
 * cannot fail and leave reason untouched; the image writers pass reason through from the render
 * core.
 */
#include "OutputTypes.h"

#include <cctype>
#include <vector>

#include "SymbolText.h"
#include "SymbolVector.h"

namespace {

// ---- Writers ----------------------------------------------------------------

bool WriteBmp(const TQRPattern& pattern, const SOutputRequest& request, std::string& bytes,
              std::string& reason) {
  // SymbolBmpFile refuses any colour whose alpha is not 0xFF, which is why this row names "PNG or
  // SVG" as what to write instead.
  return SymbolBmpFile(pattern, request.Multiplier, bytes, reason, request.Style);
}

bool WritePng(const TQRPattern& pattern, const SOutputRequest& request, std::string& bytes,
              std::string& reason) {
  return SymbolPngFile(pattern, request.Multiplier, bytes, reason, request.Style);
}

// The same image as BMP and PNG, so refused where they are.
bool WriteSvg(const TQRPattern& pattern, const SOutputRequest& request, std::string& bytes,
              std::string& reason) {
  bytes.clear();
  // CheckedSymbolSide returns 0 and sets reason for a multiplier of 0 or less, a negative margin,
  // or a side beyond kMaxSymbolSide; it is the only way this writer returns false.
  if (CheckedSymbolSide(SymbolModuleCount(pattern), request.Multiplier, request.Style.Margin, reason) == 0)
    return false;
  bytes = SymbolSvgText(pattern, request.Multiplier, request.Style);
  return true;
}

bool WritePdf(const TQRPattern& pattern, const SOutputRequest& request, std::string& bytes,
              std::string& reason) {
  return SymbolPdfFile(pattern, request.Multiplier, bytes, reason, request.Style);
}

bool WriteEps(const TQRPattern& pattern, const SOutputRequest& request, std::string& bytes,
              std::string& reason) {
  return SymbolEpsFile(pattern, request.Multiplier, bytes, reason, request.Style);
}

// The request is unused, so the row takes no style options: not even a margin.
bool WriteMatrix(const TQRPattern& pattern, const SOutputRequest&, std::string& bytes, std::string&) {
  bytes = SymbolMatrixText(pattern);
  return true;
}

bool WriteUtf8(const TQRPattern& pattern, const SOutputRequest& request, std::string& bytes, std::string&) {
  // Only the style's margin reaches the text; the colours, scale and resolution are ignored.
  bytes = SymbolTerminalText(pattern, request.Style.Margin);
  return true;
}

bool WriteUtf8Inverted(const TQRPattern& pattern, const SOutputRequest& request, std::string& bytes,
                       std::string&) {
  // The extra true selects the inverted drawing that utf8i names.
  bytes = SymbolTerminalText(pattern, request.Style.Margin, true);
  return true;
}

bool WriteAnsi(const TQRPattern& pattern, const SOutputRequest& request, std::string& bytes, std::string&) {
  bytes = SymbolAnsiText(pattern, request.Style.Margin);
  return true;
}

bool WriteInfo(const TQRPattern& pattern, const SOutputRequest& request, std::string& bytes, std::string&) {
  // Only SegmentLines and Replaced are read; the style plays no part, so the row's options are 0.
  bytes = SymbolInformationText(pattern, request.SegmentLines, request.Replaced);
  return true;
}

// ---- The table --------------------------------------------------------------

constexpr unsigned kImage = kStyleScale | kStyleMargin | kStyleDpi | kStyleColours;
// Pages take neither scale nor dpi, so OutputTypeList(kStyleScale, "and") gives "bmp, png and
// svg".
constexpr unsigned kPage = kStyleMargin | kStyleColours | kStylePhysicalSize;

// Rows must stay in EOutputType order. A non-null OpaqueOnlyInstead (bmp, eps) marks a type that
// cannot hold transparency.
constexpr SOutputTypeRow kOutputTypes[] = {
    // type, name, extension, binary, options, opaque only (write instead), export filter, writer
    {EOutputType::Bmp, "bmp", ".bmp", true, kImage, "PNG or SVG", "Bitmap file (*.BMP)", WriteBmp},
    {EOutputType::Png, "png", ".png", true, kImage, nullptr, "PNG image (*.png)", WritePng},
    {EOutputType::Svg, "svg", ".svg", false, kImage | kStylePhysicalSize, nullptr, "SVG image (*.svg)",
     WriteSvg},
    {EOutputType::Pdf, "pdf", ".pdf", true, kPage, nullptr, "PDF document (*.pdf)", WritePdf},
    {EOutputType::Eps, "eps", ".eps", false, kPage, "PDF or SVG", "EPS image (*.eps)", WriteEps},
    {EOutputType::Matrix, "matrix", nullptr, false, 0, nullptr, nullptr, WriteMatrix},
    {EOutputType::Utf8, "utf8", nullptr, false, kStyleMargin, nullptr, nullptr, WriteUtf8},
    {EOutputType::Utf8Inverted, "utf8i", nullptr, false, kStyleMargin, nullptr, nullptr, WriteUtf8Inverted},
    {EOutputType::Ansi, "ansi", nullptr, false, kStyleMargin, nullptr, nullptr, WriteAnsi},
    {EOutputType::Info, "info", nullptr, false, 0, nullptr, nullptr, WriteInfo},
};

// Every value of EOutputType has its row, in its place: a value added
// without a row, or a row out of order, stops the build.
constexpr bool RowsInOrder() {
  // Row k must carry Type k and a writer. Being constexpr, a mismatch fails the static_assert
  // below at compile time.
  for (size_t k = 0; k < std::size(kOutputTypes); ++k)
    if (static_cast<size_t>(kOutputTypes[k].Type) != k || !kOutputTypes[k].Write) return false;
  return true;
}
static_assert(std::size(kOutputTypes) == kOutputTypeCount && RowsInOrder(),
              "kOutputTypes needs one row for each EOutputType, in its order");
// Holds only while Info is the last value: an enumerator added after it fails this check until the
// check names the new last one.
static_assert(static_cast<size_t>(EOutputType::Info) + 1 == kOutputTypeCount,
              "kOutputTypeCount counts the values of EOutputType");

// a and b the same but for the case of ASCII letters (names and extensions
// are ASCII; no locale is asked, which also keeps a batch's lookups cheap).
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Only A to Z are folded, so bytes outside ASCII, including UTF-8, must match exactly.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The row's name, or its extension, in capitals when upper.
std::string RowWord(const SOutputTypeRow& row, bool extension, bool upper) {
  // Extensions keep their dot, so upper turns ".png" into ".PNG". OutputTypeList asks for
  // extensions only of rows that have one.
  std::string word = extension ? row.Extension : row.Name;
  if (upper)
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

// The words of the rows that include takes, as "a, b and c" with last
// between the last two.
template <class Include>
std::string Listed(Include include, bool extension, bool upper, const char* last) {
  std::vector<std::string> items;
  for (const SOutputTypeRow& row : kOutputTypes)
    if (include(row)) items.push_back(RowWord(row, extension, upper));
  std::string text;
  // For bmp, png and svg with last "or": k=0 gives "bmp", k=1 ", png", k=2 " or svg", so "bmp, png
  // or svg". With last "," every join is ", ". One item stands alone, and none gives "".
  for (size_t k = 0; k < items.size(); ++k)
    text += (k == 0                                           ? std::string()
             : k + 1 == items.size() && std::string_view(last) != "," ? std::string(" ") + last + ' '
                                                                        : std::string(", ")) +
            items[k];
  return text;
}

}  // namespace

std::span<const SOutputTypeRow> OutputTypeRows() { return kOutputTypes; }

// There is no range check: type must be one of the declared values.
const SOutputTypeRow& OutputTypeRow(EOutputType type) { return kOutputTypes[static_cast<size_t>(type)]; }

const SOutputTypeRow* OutputTypeRowOfName(std::string_view name) {
  for (const SOutputTypeRow& row : kOutputTypes)
    if (SameLetters(name, row.Name)) return &row;
  return nullptr;
}

// Rows without an extension are skipped, and the dot is required: "png" matches no row.
const SOutputTypeRow* OutputTypeRowOfExtension(std::string_view extension) {
  for (const SOutputTypeRow& row : kOutputTypes)
    if (row.Extension && SameLetters(extension, row.Extension)) return &row;
  return nullptr;
}

std::string OutputTypeList(unsigned options, const char* last, bool extensions, bool upper) {
  return Listed([&](const SOutputTypeRow& row) {
    // Example: options kStyleMargin gives "bmp, png, svg, pdf, eps, utf8, utf8i and ansi". Options
    // 0 takes every row, but only the five with an extension when extensions is set.
    return (row.Options & options) == options && (!extensions || row.Extension);
  }, extensions, upper, last);
}

std::string ExportTypeList(const char* last) {
  // Always names, in capitals: with "and" this gives "BMP, PNG, SVG, PDF and EPS".
  return Listed([](const SOutputTypeRow& row) { return row.ExportFilter != nullptr; }, false, true, last);
}

bool WriteOutput(const TQRPattern& pattern, EOutputType type, const SOutputRequest& request,
                 std::string& bytes, std::string& reason) {
  // The row's writer sets bytes and reason itself.
  return OutputTypeRow(type).Write(pattern, request, bytes, reason);
}
