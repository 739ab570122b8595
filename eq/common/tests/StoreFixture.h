// A preference store made the way the framework makes it, initialised.
#pragma once

#include <gtest/gtest.h>

#include "eq/common/TrevkaRegistryWin.h"

class StoreFixture : public ::testing::Test {
protected:
    // The assertions leave SetUp at the first failure, so later steps never use a pointer that
    // wasn't filled in.
    void SetUp() override {
        ASSERT_EQ(TrevkaRegistryWin::CreateInstance(nullptr, ITrevkaRegistryAccess::kIID,
                                                    reinterpret_cast<void**>(&access)),
                  0);
        // The second interface holds a reference of its own, which is why TearDown releases both
        // pointers.
        ASSERT_EQ(access->QueryInterface(ITrevkaRegistry::kIID, reinterpret_cast<void**>(&store)), 0);
        ASSERT_EQ(access->Init(), 0);
    }
    void TearDown() override {
        store->Release();
        access->Release();
    }
    REGKeyHandle* Create(REGKeyHandle* parent, const char* path, uint32_t type) {
        REGKeyHandle* key = nullptr;
        // A non-fatal check, because the fatal form needs a function that returns void.
        EXPECT_EQ(store->CreateKey(parent, path, type, &key), 0) << path;
        return key;
    }

    ITrevkaRegistryAccess* access = nullptr;
    ITrevkaRegistry* store = nullptr;
};
