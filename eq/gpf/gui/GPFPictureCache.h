// The process-wide picture cache: every framework control loads its pictures by resource id
// through GPFGetPicture, so a picture used by many controls (or several editors) is decoded
// once. Each editor counts as a user of the cache (GPFPictureList); when the last editor goes,
// the cache is emptied and every picture released.
#pragma once

#include "platform/vstgui/CBitmap.h"

namespace GenericPluginFramework {

class GPFPictureHandle {
public:
    // Creates the kit bitmap of the id (a 0 x 0 bitmap when the id has no picture).
    explicit GPFPictureHandle(long resourceId);
    virtual ~GPFPictureHandle();
    GPFPictureHandle(const GPFPictureHandle&) = delete;
    GPFPictureHandle& operator=(const GPFPictureHandle&) = delete;

    CBitmap* GetBitmap() const { return bitmap; }
    // The id, 0 when there is no bitmap.
    long GetId() const { return bitmap ? resourceId : 0; }
    long GetUseCount() const { return useCount; }
    void AddUse() { ++useCount; }
    void RemoveUse() {
        if (useCount > 0) --useCount;
    }

private:
    CBitmap* bitmap = nullptr;
    long resourceId = 0;
    long useCount = 0;
};

// The cached picture of an id. With load set, a picture not yet cached is loaded. Every call
// that finds or loads a picture raises its use count. Null when the id has no picture (nothing
// stays cached for it) or, without load, when it is not cached.
CBitmap* GPFGetPicture(long resourceId, bool load = true);

// Number of pictures in the cache (for tests and diagnostics).
long GPFCachedPictureCount();

// One user of the cache: construction and destruction count the users.
class GPFPictureList {
public:
    GPFPictureList();
    virtual ~GPFPictureList();
    GPFPictureList(const GPFPictureList&) = delete;
    GPFPictureList& operator=(const GPFPictureList&) = delete;

    static long GetUserCount();
};

}  // namespace GenericPluginFramework
