// The program's own messages in Russian, the texts as written, whatever the system's language;
// a test that wants English asks for it (--lang en).

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class TRussianMessages : public ::testing::Environment {
 public:
  void SetUp() override { setenv("RIRADEVIR_LANG", "ru", 1); }
};

[[maybe_unused]] ::testing::Environment* const kRussianMessages =
    ::testing::AddGlobalTestEnvironment(new TRussianMessages);

}  // namespace
