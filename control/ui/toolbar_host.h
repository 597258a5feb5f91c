// What the playback toolbar needs from the library around it: the capture state, the
// engine for polling position and length, the current source, and the commands its
// buttons and menu run. The library's application object provides it; tests may provide
// their own.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace halvik::control {

class ToolbarHost {
 public:
  virtual ~ToolbarHost() = default;

  virtual std::uint32_t MenuState() const = 0;
  virtual bool EngineExecuting() const = 0;
  virtual int SourceKind() const = 0;              // of the setting in force
  virtual std::string MovieFilePath() const = 0;   // empty unless a movie is the source
  // Engine polling; 0 without an engine. Milliseconds.
  virtual std::uint32_t PlayLength() const = 0;
  virtual std::uint32_t PlayPosition() const = 0;
  virtual void Seek(std::uint32_t positionMs) = 0;
  virtual void PreviewResized(const RECT& client) = 0;

  virtual void PlayPause() = 0;
  virtual void StopOrPlay() = 0;
  virtual void RunWizard() = 0;
  virtual void RunCaptureSelection() = 0;
  virtual void ShowSettings() = 0;
  virtual void ShowHelp() = 0;
  virtual void ShowVersion() = 0;
  virtual void OpenProfile(int open) = 0;
  // The user confirmed quitting: ask the running application to quit.
  virtual void RequestQuit() = 0;
};

}  // namespace halvik::control
