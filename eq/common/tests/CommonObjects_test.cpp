/*
 * Checks the base behaviour of the Common objects: reference counts, interface lookup, the stream
 * wrapper's refusals and the conversion of exceptions to result codes. Raw pointers own their
 * references here, so the tests pair each one they take with a Release. Failures below the wrapper
 * arrive as result codes, while the wrapper's constructor throws CommonFailure.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "eq/common/CommonStream.h"

namespace {
// Counts destructions; its destructor takes and drops a reference of its own.
struct Probe : public CommonUnknown {
    int* destroyed;
    explicit Probe(int* d) : destroyed(d) {}
    ~Probe() override {
        // The count has already dropped to zero here, so this pair goes up to one and back to
        // zero. A Release that simply deleted at zero would enter the destructor a second time.
        AddRef();
        Release();
        ++*destroyed;
    }
};
}  // namespace

TEST(CommonUnknownTest, ReleaseAtOneDestroysOnceEvenWhenTheDestructorCounts) {
    int destroyed = 0;
    auto* p = new Probe(&destroyed);
    // A new object starts with a count of zero, so the first AddRef is what makes the caller an
    // owner.
    EXPECT_EQ(p->AddRef(), 1);
    EXPECT_EQ(p->AddRef(), 2);
    EXPECT_EQ(p->Release(), 1);
    EXPECT_EQ(p->Release(), 0);
    EXPECT_EQ(destroyed, 1);
}

TEST(CommonUnknownTest, QueryInterfaceAnswersKnownIdsAndOneIdentity) {
    CommonMemStream* stream = nullptr;
    ASSERT_EQ(CommonCreateMemStream(&stream, 1, 16), 0);
    void* a = nullptr;
    void* b = nullptr;
    ASSERT_EQ(stream->QueryInterface(IUnknown::kIID, &a), 0);
    ICommonStream* viaStream = nullptr;
    ASSERT_EQ(stream->QueryInterface(ICommonStream::kIID, reinterpret_cast<void**>(&viaStream)), 0);
    ASSERT_EQ(viaStream->QueryInterface(IUnknown::kIID, &b), 0);
    EXPECT_EQ(a, b);
    // Starts as a non-null value so that the null check below proves a failed query clears the
    // output pointer.
    void* none = reinterpret_cast<void*>(1);
    const IID unknownId{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(stream->QueryInterface(unknownId, &none), CommonCode::ENoInterface);
    EXPECT_EQ(none, nullptr);
    static_cast<IUnknown*>(a)->Release();
    static_cast<IUnknown*>(b)->Release();
    viaStream->Release();
    EXPECT_EQ(stream->Release(), 0);
}

TEST(CommonInterfaceWrapperTest, AttachAndConstructionFailures) {
    CommonMemStream* stream = nullptr;
    ASSERT_EQ(CommonCreateMemStream(&stream, 1, 16), 0);
    CommonStreamWrapper wrapper(static_cast<ICommonStream*>(stream));
    EXPECT_EQ(wrapper.Attach(nullptr), CommonCode::AttachFailed);
    EXPECT_EQ(wrapper.Get(), static_cast<ICommonStream*>(stream));  // kept what it held

    struct Plain : public CommonUnknown {};
    auto* plain = new Plain;
    plain->AddRef();
    // The code is the same as for null, so a caller can't tell from it whether the wrapper still
    // holds its stream.
    EXPECT_EQ(wrapper.Attach(plain), CommonCode::AttachFailed);
    EXPECT_EQ(wrapper.Get(), nullptr);  // emptied
    try {
        CommonStreamWrapper refused(plain);
        FAIL();
    } catch (const CommonFailure& f) {
        EXPECT_EQ(f.code, CommonCode::NoInterface);
    }
    try {
        CommonStreamWrapper refused(nullptr);
        FAIL();
    } catch (const CommonFailure& f) {
        EXPECT_EQ(f.code, CommonCode::NoInterface);
    }
    plain->Release();
    stream->Release();
}

TEST(CommonBoundaryTest, ConvertsThrownCodesAndOtherExceptions) {
    // The lambda states its return type because a body that only throws would deduce void.
    EXPECT_EQ(CommonBoundary([]() -> CommonResult { CommonThrow(CommonCode::EndOfStream); }),
              CommonCode::EndOfStream);
    EXPECT_EQ(CommonBoundary([]() -> CommonResult { throw std::runtime_error("x"); }),
              CommonCode::Unexpected);
    EXPECT_EQ(CommonBoundary([]() -> CommonResult { throw std::bad_alloc(); }), CommonCode::OutOfMemory);
    EXPECT_FALSE(CommonFailed(CommonCode::FolderExists));
    EXPECT_TRUE(CommonFailed(CommonCode::Unexpected));
}
