// The record-relative scenario group of the driver, run on its own.
#include <gtest/gtest.h>

#include <sstream>

#include "informula/values.h"
#include "selftest.h"

namespace informula::selftest {
namespace {

TEST(PreviousAndGroupChanged, AllChecksPassQuietly) {
    SelectSpanishWindows1252();
    std::ostringstream out;
    EXPECT_EQ(TestPreviousAndGroupChanged(out), 0);
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace informula::selftest
