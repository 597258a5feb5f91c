/*
 * Formats into a stack buffer, so threads tracing at once share no state.
 */
#include "common/trace.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

namespace halvik {

void Trace(const char* format, ...) {
  char text[kTraceBufferSize];
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // Negative means a formatting error; 512 or more only means cut text, which is still sent.
  if (written < 0) return;
  OutputDebugStringA(text);
}

}  // namespace halvik
