// Driver for fuzz targets in the native sanitizer build: feeds the target every file
// named on the command line, then a fixed number of pseudo-random mutations of those
// inputs (deterministic seed, so a failure repeats). Built with clang, the same
// target links against libFuzzer instead for coverage-guided runs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  std::vector<std::vector<std::uint8_t>> seeds;
  int rounds = 20000;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("-runs=", 0) == 0) {
      rounds = std::atoi(arg.c_str() + 6);
      continue;
    }
    std::ifstream in(arg, std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (seeds.empty()) seeds.emplace_back();
  for (const auto& seed : seeds) LLVMFuzzerTestOneInput(seed.data(), seed.size());

  std::mt19937 random(12345);
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::uint8_t> input = seeds[random() % seeds.size()];
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; ++e) {
      switch (random() % 4) {
        case 0:
          if (!input.empty()) input[random() % input.size()] = static_cast<std::uint8_t>(random());
          break;
        case 1: input.push_back(static_cast<std::uint8_t>(random())); break;
        case 2:
          if (!input.empty()) input.resize(random() % input.size());
          break;
        case 3:
          if (input.size() >= 4) {
            const std::size_t at = random() % (input.size() - 3);
            const std::uint32_t value = random() % 2 ? 0xFFFFFFFFu : random() % 4096;
            for (int b = 0; b < 4; ++b) input[at + b] = static_cast<std::uint8_t>(value >> (8 * b));
          }
          break;
      }
    }
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  return 0;
}
