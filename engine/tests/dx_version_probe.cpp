// Reads the DirectX version as the engine does and reports it as the exit code (0 when
// it cannot be read), so a test can run it in a process without the DxDiag provider.
#include "engine/win/environment.h"

int main() {
  std::uint32_t code = 0;
  if (FAILED(halvik::engine::ReadDirectXVersion(&code))) return 0;
  return static_cast<int>(code);
}
