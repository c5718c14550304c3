/*
 * Keeps one process-wide handler for consistency messages in a function-local static, starting as
 * the writer to standard error.
 */
#include "ConsistencyMessage.h"

#include <cstdio>
#include <utility>

namespace {

void WriteToStandardError(const std::string& message) {
  std::fprintf(stderr, "squarewise: %s\n", message.c_str());
}

TConsistencyHandler& CurrentHandler() {
  static TConsistencyHandler handler = WriteToStandardError;
  return handler;
}

}  // namespace

TConsistencyHandler SetConsistencyHandler(TConsistencyHandler handler) {
  // An empty handler is replaced by the default, so a call always reaches one.
  if (!handler) handler = WriteToStandardError;
  return std::exchange(CurrentHandler(), std::move(handler));
}

void ShowConsistencyMessage(const std::string& message) { CurrentHandler()(message); }
