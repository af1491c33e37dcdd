// The base of the test fixtures that use the model system. The module's
// switches are global and tests change them, so each test starts from
// ResetMs3dModule and leaves the module so for whatever runs next.
//
//   class MyModelTest : public koravel_test::Ms3dModuleTest<> {};
//   class MyDrawTest : public koravel_test::Ms3dModuleTest<koravel_test::GLWindowTest> {};
#pragma once

#include <gtest/gtest.h>

#include "ms3d_load.h"

namespace koravel_test {

template <class Base = testing::Test>
class Ms3dModuleTest : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        ResetMs3dModule();
    }
    void TearDown() override {
        ResetMs3dModule();
        Base::TearDown();
    }
};

}  // namespace koravel_test
