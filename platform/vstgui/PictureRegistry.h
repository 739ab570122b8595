// The PNG pictures a plug-in carries, by resource id. Each plug-in links its own generated picture
// library, which registers its pictures here before the first bitmap is loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PictureResource {
    long id;
    const uint8_t* png;
    size_t size;
};

// Adds pictures; a later registration of an id replaces the earlier one.
void registerPictures(const PictureResource* pictures, size_t count);
// The registered picture of an id, or null.
const PictureResource* findPicture(long id);
// Every registered id in ascending order.
std::vector<long> registeredPictureIds();
