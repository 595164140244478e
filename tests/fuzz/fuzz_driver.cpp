// Runs a libFuzzer-style target under GoogleTest: every file of its corpus folder,
// then mutations of them (byte flips, cuts, insertions) from a fixed seed, so that a
// parser meets the same hostile inputs on every run and under the sanitizers.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<Bytes> LoadCorpus() {
  std::vector<Bytes> corpus{Bytes{}};
  const std::filesystem::path dir = RIRADEVIR_FUZZ_CORPUS;
  if (std::filesystem::is_directory(dir)) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return corpus;
}

void RunInput(const Bytes& input) { LLVMFuzzerTestOneInput(input.data(), input.size()); }

TEST(Fuzz, CorpusFiles) {
  for (const auto& input : LoadCorpus()) RunInput(input);
}

TEST(Fuzz, Mutations) {
  const auto corpus = LoadCorpus();
  std::mt19937 random(20261213);
  for (int round = 0; round < 20000; ++round) {
    Bytes input = corpus[random() % corpus.size()];
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; ++e) {
      switch (random() % 4) {
        case 0:  // flip a byte
          if (!input.empty()) input[random() % input.size()] ^= static_cast<std::uint8_t>(random());
          break;
        case 1:  // cut the tail
          if (!input.empty()) input.resize(random() % input.size());
          break;
        case 2:  // insert a byte
          input.insert(input.begin() + static_cast<std::ptrdiff_t>(random() % (input.size() + 1)),
                       static_cast<std::uint8_t>(random()));
          break;
        default:  // an extreme byte
          if (!input.empty()) input[random() % input.size()] = (random() % 2) ? 0xFF : 0x00;
          break;
      }
    }
    RunInput(input);
  }
}

}  // namespace
