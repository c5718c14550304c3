/*
 * Decodes UTF-8 into UTF-16 one sequence at a time. The lead byte gives the sequence's length and
 * its payload bits, and each continuation byte adds six more. Code points above U+FFFF become a
 * surrogate pair. Decoding stops at the first bad sequence and reports its offset and reason.
 */
#include "Utf8.h"

bool DecodeUtf8(std::string_view bytes, std::u16string& text, SUtf8Error& error) {
  text.clear();
  // Each byte gives at most one UTF-16 unit (four bytes give two), so the text never needs to grow
  // past this.
  text.reserve(bytes.size());
  const size_t size = bytes.size();
  size_t i = 0;
  auto fail = [&](const char* reason) {
    // i only moves past whole sequences, so it is still the lead byte's offset here.
    error.Offset = i;
    error.Reason = reason;
    return false;
  };
  while (i < size) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      text += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    int length = 0;
    char32_t codePoint = 0;
    // The second byte's range rules out overlong forms, surrogates and code
    // points above U+10FFFF at the earliest byte (the table of RFC 3629).
    unsigned char secondLow = 0x80, secondHigh = 0xBF;
    if (lead < 0xC0) return fail("continuation byte without a lead byte");
    if (lead < 0xC2) return fail("overlong encoding");
    if (lead < 0xE0) {
      length = 2;
      codePoint = lead & 0x1F;
    } else if (lead < 0xF0) {
      length = 3;
      codePoint = lead & 0x0F;
      if (lead == 0xE0) secondLow = 0xA0;
      if (lead == 0xED) secondHigh = 0x9F;
    } else if (lead < 0xF5) {
      length = 4;
      codePoint = lead & 0x07;
      if (lead == 0xF0) secondLow = 0x90;
      if (lead == 0xF4) secondHigh = 0x8F;
    } else if (lead < 0xF8) {
      return fail("code point above U+10FFFF");
    } else {
      return fail("byte that never occurs in UTF-8");
    }
    for (int k = 1; k < length; ++k) {
      if (i + k >= size) return fail("sequence cut short by the end of the text");
      const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
      if (next < 0x80 || next > 0xBF) return fail("sequence cut short");
      // An out-of-range second byte means different faults by lead: after E0 or F0, too low is
      // overlong; after ED, too high is a surrogate; after F4, too high is above U+10FFFF.
      if (k == 1 && (next < secondLow || next > secondHigh)) {
        if (lead == 0xED) return fail("encoded surrogate");
        if (lead == 0xF4) return fail("code point above U+10FFFF");
        return fail("overlong encoding");
      }
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Example: U+1F600 minus 0x10000 is 0xF600; its top ten bits 0x3D give D83D and its low ten
    // bits 0x200 give DE00.
    if (codePoint >= 0x10000) {
      codePoint -= 0x10000;
      text += static_cast<char16_t>(0xD800 + (codePoint >> 10));
      text += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    } else {
      text += static_cast<char16_t>(codePoint);
    }
    i += length;
  }
  return true;
}

std::string_view WithoutFinalLineBreak(std::string_view bytes) {
  // CR LF is tested first so both bytes go; only one line break is ever removed.
  if (bytes.ends_with("\r\n")) return bytes.substr(0, bytes.size() - 2);
  if (bytes.ends_with('\n')) return bytes.substr(0, bytes.size() - 1);
  return bytes;
}
