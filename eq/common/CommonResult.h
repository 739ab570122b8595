// Result codes of the Common library and the throw-and-catch convention around them.
//
// Every interface operation returns a signed 32-bit code: 0 success, negative failure,
// 0x2001xxxx success with information. Inside an operation a failure is thrown as a
// CommonFailure and turned back into a code at the operation's boundary (CommonBoundary).
#pragma once

#include <cstdint>
#include <new>

using CommonResult = int32_t;

namespace CommonCode {
constexpr CommonResult Make(uint32_t value) {
    return static_cast<CommonResult>(value);
}

inline constexpr CommonResult Success = 0;
// Success with information.
inline constexpr CommonResult TypeDiffersFromExtension = Make(0x20010002);
inline constexpr CommonResult FolderExists = Make(0x20010004);
inline constexpr CommonResult ExtensionAppended = Make(0x20010005);
// General failures.
inline constexpr CommonResult Unexpected = Make(0x80000000);
inline constexpr CommonResult Fail = Make(0x80000001);
inline constexpr CommonResult Refused = Make(0x80000002);
inline constexpr CommonResult OutOfMemory = Make(0x80000003);
inline constexpr CommonResult OutOfRange = Make(0x80000004);
inline constexpr CommonResult NoInterface = Make(0x80000006);
inline constexpr CommonResult TypeAlreadyRegistered = Make(0x80000007);
inline constexpr CommonResult TypeNotRegistered = Make(0x80000008);
inline constexpr CommonResult AttachFailed = Make(0x8000000a);
inline constexpr CommonResult ChunkNotFound = Make(0x8000000c);
inline constexpr CommonResult InvalidArgument = Make(0x8000000d);
inline constexpr CommonResult NoExtension = Make(0x8000000e);
inline constexpr CommonResult ShortWrite = Make(0x8000000f);
inline constexpr CommonResult BadVersionRecord = Make(0x80000014);
inline constexpr CommonResult EndOfStream = Make(0x80000015);
inline constexpr CommonResult StreamFull = Make(0x80000016);
inline constexpr CommonResult NoFileName = Make(0x80000019);
inline constexpr CommonResult NoMoreEntries = Make(0x8000001f);
// COM codes.
inline constexpr CommonResult ENoInterface = Make(0x80004002);
inline constexpr CommonResult NoAggregation = Make(0x80040110);
inline constexpr CommonResult EOutOfMemory = Make(0x8007000e);
// File system.
inline constexpr CommonResult FileNotOpen = Make(0x80010000);
inline constexpr CommonResult BadOpenMode = Make(0x80010004);
inline constexpr CommonResult CreateFolderFailed = Make(0x80010007);
inline constexpr CommonResult TempFolderMissing = Make(0x80010009);
inline constexpr CommonResult EmptySpec = Make(0x8001000b);
inline constexpr CommonResult IsExistingFile = Make(0x8001000c);
inline constexpr CommonResult ParentNotFolder = Make(0x8001000d);
inline constexpr CommonResult NotFound = Make(0x8001000e);
inline constexpr CommonResult FileBlocksFolder = Make(0x80010010);
inline constexpr CommonResult DeleteFailed = Make(0x80010011);
inline constexpr CommonResult BadFileTypeMode = Make(0x80010014);
inline constexpr CommonResult ParentMissing = Make(0x80010017);
inline constexpr CommonResult CannotCreateRoot = Make(0x80010018);
inline constexpr CommonResult CannotDeleteRoot = Make(0x80010019);
inline constexpr CommonResult ReadOnly = Make(0x8001001a);
inline constexpr CommonResult TempNameExists = Make(0x8001001e);
// Operating-system file calls.
inline constexpr CommonResult FileCallFailed = Make(0x84000000);
inline constexpr CommonResult FileOpenFailed = Make(0x84000001);
// Preference store.
inline constexpr CommonResult RegLoadClear = Make(0x80150001);
inline constexpr CommonResult RegWrongType = Make(0x80150002);
inline constexpr CommonResult RegSizeMismatch = Make(0x80150003);
inline constexpr CommonResult RegNotCreated = Make(0x80150005);
inline constexpr CommonResult RegNotFound = Make(0x80150006);
inline constexpr CommonResult RegBadFormat = Make(0x80150007);
inline constexpr CommonResult RegTooLong = Make(0x80150008);
inline constexpr CommonResult RegNoTypeCode = Make(0x80150009);
inline constexpr CommonResult RegNoValue = Make(0x8015000a);
inline constexpr CommonResult RegNoOutput = Make(0x8015000b);
inline constexpr CommonResult RegBadData = Make(0x8015000c);
inline constexpr CommonResult RegAttachFailed = Make(0x8015000d);
inline constexpr CommonResult RegInvalidKey = Make(0x8015000e);
inline constexpr CommonResult RegDuplicateName = Make(0x8015000f);
}  // namespace CommonCode

inline bool CommonFailed(CommonResult code) {
    return code < 0;
}

// The exception that carries a result code from the place of failure to the boundary.
struct CommonFailure {
    CommonResult code;
};

[[noreturn]] inline void CommonThrow(CommonResult code) {
    throw CommonFailure{code};
}

inline CommonResult CommonThrowIfFailed(CommonResult code) {
    if (code < 0) CommonThrow(code);
    return code;
}

// Runs body (which returns a CommonResult) and converts what it throws: a CommonFailure gives
// its code, an allocation failure OutOfMemory, anything else `unexpected`.
template <class Body>
CommonResult CommonBoundary(Body&& body, CommonResult unexpected = CommonCode::Unexpected) noexcept {
    try {
        return body();
    } catch (const CommonFailure& failure) {
        return failure.code;
    } catch (const std::bad_alloc&) {
        return CommonCode::OutOfMemory;
    } catch (...) {
        return unexpected;
    }
}
