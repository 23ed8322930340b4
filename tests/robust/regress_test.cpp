// Every input a fuzzer once found a fault with, replayed through the fuzz
// target that found it: tests/data/regress/<target>/<input>. The target's own
// checks end the test binary with their message if the fault is back.

#include "support/support.h"
#include "targets/fuzz_targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(Regressions, FoundInputsStayMended) {
    std::size_t replayed = 0;
    for (std::size_t t = 0; t < tw::fuzz::kTargetCount; ++t) {
        const tw::fuzz::TargetInfo &target = tw::fuzz::kTargets[t];
        fs::path dir = fs::path(tw::test::TestDataDir()) / "regress" / target.name;
        std::vector<fs::path> inputs;
        std::error_code ec;
        for (const auto &e : fs::directory_iterator(dir, ec))
            if (e.is_regular_file()) inputs.push_back(e.path());
        std::sort(inputs.begin(), inputs.end());
        for (const fs::path &input : inputs) {
            SCOPED_TRACE(input.string());
            std::string bytes = tw::test::ReadFile(input.string());
            EXPECT_EQ(target.run(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()), 0);
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0u) << "no regression inputs under " << tw::test::TestDataDir() << "/regress";
}

class Regressions : public ::testing::TestWithParam<tw::fuzz::TargetInfo> {};

// Every target also takes the empty input and a few bytes of each kind.
TEST_P(Regressions, SmallInputs) {
    const tw::fuzz::TargetInfo target = GetParam();
    using namespace std::string_literals;
    const std::string inputs[] = {""s, "\0"s, "\n"s, "FORM"s, "FORM\0\0\0\4CTLG"s, ";\n#\n(\n"s};
    for (const std::string &bytes : inputs)
        EXPECT_EQ(target.run(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Fuzzers, Regressions, ::testing::ValuesIn(tw::fuzz::kTargets, tw::fuzz::kTargets + tw::fuzz::kTargetCount),
                         [](const ::testing::TestParamInfo<tw::fuzz::TargetInfo> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace

namespace tw::fuzz {
void PrintTo(const TargetInfo &target, std::ostream *os) { *os << target.name; }
}  // namespace tw::fuzz
