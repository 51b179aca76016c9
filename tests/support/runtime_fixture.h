#pragma once
// A fresh runtime per test on the virtual clock, with its documents folder in a temporary directory and
// its log captured (not printed).

#include <gtest/gtest.h>

#include <memory>

#include "engine/runtime.h"
#include "tests/support/temp_dir.h"

namespace wendlow::testing {

engine::RuntimeConfig testRuntimeConfig(const TempDir& dir);

class RuntimeFixture : public ::testing::Test {
  protected:
    RuntimeFixture();
    TempDir tmp;
    std::unique_ptr<engine::Runtime> rt;
};

}  // namespace wendlow::testing
