// Diagnostic trace shared by the engine and the sender: one printf-style line into a
// 512-byte buffer, handed to the debugger output. No time stamp, no file, no line end
// added; a text longer than the buffer is cut, never overrun.
#pragma once

namespace halvik {

inline constexpr int kTraceBufferSize = 512;

void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace halvik
