// The process-wide map between four-character file types and file-name extensions, and the
// type lists that filter folder listings and file dialogs.
#pragma once

#include <cstdint>
#include <string>

#include "eq/common/CommonList.h"
#include "eq/common/CommonString.h"

struct SMapFileTypeToExtension {
    uint32_t type;
    CommonString extension;  // lower case, without the dot
};

// The library's global object: the product name and the file-type map, filled from the
// start-up table when first used.
class CommonObjectGlobal {
public:
    explicit CommonObjectGlobal(const char* productName);
    virtual ~CommonObjectGlobal() = default;
    const std::string& GetProductName() const { return productName_; }
    CommonList<SMapFileTypeToExtension>* GetMap() { return map_.get(); }

private:
    std::string productName_ = "Unknown";
    std::unique_ptr<CommonList<SMapFileTypeToExtension>> map_;
};

CommonObjectGlobal& CommonGetObjectGlobal();

CommonString& CommonFileTypeToExtension(CommonString& out, uint32_t type);
uint32_t CommonExtensionToFileType(const CommonString& extension);
CommonResult CommonRegisterFileType(uint32_t type, const CommonString& extension);
CommonResult CommonUnregisterFileType(uint32_t type);

// An ordered set of type codes without duplicates and without 0.
class CommonFileTypeList : public CommonList<uint32_t, uint32_t> {
public:
    CommonFileTypeList() = default;
    CommonFileTypeList(int32_t count, ...);
    CommonFileTypeList(const CommonFileTypeList& other);
    CommonFileTypeList& operator=(const CommonFileTypeList& other);
    ~CommonFileTypeList() override = default;

    int32_t IsNotEmpty() const { return GetCount() > 0 ? 1 : 0; }
    uint32_t GetAt(int32_t index) const;
    int32_t Contains(uint32_t type) const;
    int32_t Add(uint32_t type);
    int32_t Remove(uint32_t type);
    // Adds in order; stops at the first 0, and after `count` types when count is not negative.
    int32_t AddArray(int32_t count, const uint32_t* types);
    int32_t AddTypes(int32_t count, ...);
    CommonFileTypeList& SetTypes(int32_t count, ...);

private:
    int32_t AddList(int32_t count, __builtin_va_list args);
};
