#include "common/win/clock.h"

#include <mmsystem.h>

namespace halvik {
namespace {

// Declared here because the headers hide them below Windows 8 and 10, which we still run on.
constexpr int kProcessPowerThrottling = 4;  // PROCESS_INFORMATION_CLASS
constexpr ULONG kPowerThrottlingVersion = 1;
constexpr ULONG kIgnoreTimerResolution = 0x4;
constexpr DWORD kHighResolutionTimer = 0x2;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

struct PowerThrottlingState {
  ULONG version;
  ULONG controlMask;
  ULONG stateMask;
};

using SetProcessInformationFn = BOOL(WINAPI*)(HANDLE, int, void*, DWORD);

LONGLONG Frequency() {
  // Fixed at boot and never zero on any system we run on.
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  return frequency;
}

}  // namespace

LONGLONG CounterNow() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  const LONGLONG f = Frequency();
  // Whole seconds and the rest apart, so the product never overflows.
  return counter.QuadPart / f * 10'000'000 + counter.QuadPart % f * 10'000'000 / f;
}

double CounterMs() { return static_cast<double>(CounterNow()) / 10'000.0; }

TimerResolution::TimerResolution() : raised_(timeBeginPeriod(1) == TIMERR_NOERROR) {}

TimerResolution::~TimerResolution() {
  if (raised_) timeEndPeriod(1);
}

bool KeepTimerResolutionWhenHidden() {
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  const auto set = kernel ? reinterpret_cast<SetProcessInformationFn>(
                                reinterpret_cast<void*>(GetProcAddress(kernel, "SetProcessInformation")))
                          : nullptr;
  if (!set) return false;
  // Control the timer rule and switch it off: the raised timer then holds whatever the
  // state of our windows.
  PowerThrottlingState state{kPowerThrottlingVersion, kIgnoreTimerResolution, 0};
  return set(GetCurrentProcess(), kProcessPowerThrottling, &state, sizeof state) != FALSE;
}

PreciseSleeper::PreciseSleeper() {
  timer_.Reset(CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS));
  highResolution_ = timer_.Valid();
  if (!timer_) timer_.Reset(CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS));
}

bool PreciseSleeper::SleepUntil(LONGLONG due, HANDLE wake) {
  const LONGLONG left = due - CounterNow();
  if (left <= 0) return !wake || WaitForSingleObject(wake, 0) != WAIT_OBJECT_0;
  LARGE_INTEGER relative{};
  relative.QuadPart = -left;
  HANDLE handles[2] = {wake, timer_.Get()};
  if (timer_ && SetWaitableTimer(timer_.Get(), &relative, 0, nullptr, nullptr, FALSE)) {
    if (!wake) {
      WaitForSingleObject(timer_.Get(), INFINITE);
      return true;
    }
    return WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0;
  }
  // No timer: whole milliseconds, rounded up so the sleeper is never early.
  const DWORD ms = static_cast<DWORD>((left + 9'999) / 10'000);
  if (!wake) {
    Sleep(ms);
    return true;
  }
  return WaitForSingleObject(wake, ms) != WAIT_OBJECT_0;
}

}  // namespace halvik
