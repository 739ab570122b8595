/*
 * Keeps one handle per resource id in a single process-wide cache, from which GPFGetPicture serves
 * its callers. Living GPFPictureList objects are counted as users, and the end of the last one
 * empties the cache whatever the handles' use counts say.
 */
#include "eq/gpf/gui/GPFPictureCache.h"

#include "eq/common/CommonResult.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace GenericPluginFramework {

namespace {

// The cache and its user count live on the editor's thread; hosts open editors on their
// user-interface thread only.
struct PictureCache {
    std::vector<GPFPictureHandle*> handles;
    long users = 0;

    ~PictureCache() { clear(); }
    void clear() {
        for (GPFPictureHandle* handle : handles) delete handle;
        handles.clear();
    }
};

// Built on first use, so it does not depend on the order in which static objects are initialized.
PictureCache& cache() {
    static PictureCache instance;
    return instance;
}

}  // namespace

GPFPictureHandle::GPFPictureHandle(long id) : resourceId(id) {
    bitmap = new CBitmap(id);
}

GPFPictureHandle::~GPFPictureHandle() {
    if (bitmap) bitmap->forget();
}

CBitmap* GPFGetPicture(long resourceId, bool load) {
    auto& handles = cache().handles;
    auto found = std::find_if(handles.begin(), handles.end(),
                              [resourceId](GPFPictureHandle* h) { return h->GetId() == resourceId; });
    GPFPictureHandle* handle = found == handles.end() ? nullptr : *found;
    if (!handle) {
        if (!load) return nullptr;
        handle = new GPFPictureHandle(resourceId);
        handles.push_back(handle);
    }
    handle->AddUse();
    CBitmap* bitmap = handle->GetBitmap();
    if (bitmap && bitmap->isLoaded()) return bitmap;
    // No such picture: nothing stays cached for the id.
    handle->RemoveUse();
    // A new id whose picture fails to load goes from use count 0 to 1 and back to 0, so its handle
    // is dropped here. It leaves the vector before it is deleted, so no dangling pointer stays
    // behind.
    if (handle->GetUseCount() == 0) {
        std::erase(handles, handle);
        delete handle;
    }
    return nullptr;
}

long GPFCachedPictureCount() {
    return long(cache().handles.size());
}

GPFPictureList::GPFPictureList() {
    ++cache().users;
}

GPFPictureList::~GPFPictureList() {
    PictureCache& c = cache();
    // With two lists alive, the first to go only lowers the count to 1; the second brings it to 0
    // and clears.
    if (c.users > 0 && --c.users == 0) c.clear();
}

long GPFPictureList::GetUserCount() {
    return cache().users;
}

}  // namespace GenericPluginFramework
