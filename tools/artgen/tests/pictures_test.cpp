// Every picture the two editors load exists at the size and with the number of stacked pictures
// their layouts give.
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/PictureRegistry.h"
#include "platform/vstgui/PictureSets.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Expected {
    long id;
    long width;
    long height;
    long frames;
};

// The reverb editor's main and options pages, its popup, and the controls' pictures.
const Expected kReverb[] = {
    {10100, 750, 465, 1},  {10200, 750, 465, 1},  {10109, 55, 32, 2},  {10110, 55, 32, 2},
    {10111, 55, 32, 2},    {10112, 55, 32, 2},    {10107, 55, 32, 2},  {10108, 55, 32, 2},
    {10116, 18, 28, 2},    {10117, 18, 28, 2},    {10119, 20, 32, 2},  {10120, 20, 32, 2},
    {10123, 54, 54, 1},    {10124, 54, 54, 1},    {10121, 54, 54, 1},  {10122, 54, 54, 1},
    {10101, 51, 20, 1},    {10105, 30, 1830, 61}, {10106, 5, 5, 1},    {10113, 46, 6789, 73},
    {10114, 46, 6789, 73}, {10102, 13, 24, 1},    {10103, 13, 24, 1},  {10115, 48, 94, 2},
    {10023, 11, 9, 1},     {10024, 17, 30, 2},    {10025, 13, 30, 2},  {10026, 19, 36, 2},
    {10027, 21, 36, 2},    {10028, 69, 630, 10},  {10201, 28, 48, 2},  {10203, 19, 36, 2},
    {10204, 13, 26, 2},    {10118, 46, 24, 2},    {10205, 147, 26, 2}, {10015, 307, 161, 1},
    {10016, 124, 144, 6},  {10017, 94, 64, 2},    {10018, 94, 64, 2},  {10019, 94, 64, 2},
};

// The equalizer editor's background and control pictures.
const Expected kEq[] = {
    {1000, 594, 359, 1}, {1500, 36, 17, 1},  {1550, 17, 36, 1},  {1551, 19, 106, 1}, {1552, 19, 106, 1},
    {1553, 19, 106, 1},  {1554, 19, 106, 1}, {1555, 19, 106, 1}, {1556, 19, 106, 1}, {1557, 19, 106, 1},
    {1561, 19, 106, 1},  {1562, 19, 106, 1}, {1563, 19, 106, 1}, {1564, 19, 106, 1}, {1565, 19, 106, 1},
    {1566, 19, 106, 1},  {1567, 19, 106, 1}, {4001, 41, 16, 1},  {4003, 41, 16, 1},  {4005, 23, 21, 1},
    {4008, 41, 32, 2},   {4010, 41, 16, 1},  {4011, 41, 16, 1},  {4012, 41, 16, 1},  {4040, 16, 13, 1},
    {4041, 16, 13, 1},   {4205, 34, 52, 4},  {5003, 127, 36, 3}, {5100, 52, 52, 1},  {5101, 11, 11, 1},
    {6000, 187, 49, 1},  {10000, 161, 7, 1}, {10001, 161, 7, 1}, {10002, 161, 7, 1}, {10010, 161, 7, 1},
    {10011, 161, 7, 1},  {10012, 161, 7, 1},
};

// True when the two stacked pictures first and second (frame indexes) have the same pixels.
bool sameFrames(CBitmap& bitmap, long frameHeight, long first, long second) {
    cairo_surface_t* surface = bitmap.getSurface();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const size_t rowBytes = size_t(bitmap.getWidth()) * 4;
    for (long row = 0; row < frameHeight; ++row) {
        if (std::memcmp(data + (first * frameHeight + row) * stride,
                        data + (second * frameHeight + row) * stride, rowBytes) != 0)
            return false;
    }
    return true;
}

void check(const Expected& e) {
    CBitmap* bitmap = new CBitmap(e.id);
    EXPECT_TRUE(bitmap->isLoaded()) << e.id;
    EXPECT_EQ(bitmap->getWidth(), e.width) << e.id;
    EXPECT_EQ(bitmap->getHeight(), e.height) << e.id;
    EXPECT_EQ(bitmap->getHeight() % e.frames, 0) << e.id;  // equally tall stacked pictures
    // Every state or step of a stacked picture must show: no two neighbours look the same.
    if (bitmap->isLoaded() && e.frames > 1 && bitmap->getHeight() % e.frames == 0) {
        const long frameHeight = bitmap->getHeight() / e.frames;
        for (long i = 0; i + 1 < e.frames; ++i)
            EXPECT_FALSE(sameFrames(*bitmap, frameHeight, i, i + 1))
                << e.id << " pictures " << i << ", " << i + 1;
    }
    bitmap->forget();
}

}  // namespace

TEST(Pictures, EveryReverbPictureHasItsSize) {
    registerKelmoraReverbPictures();
    for (const Expected& e : kReverb) check(e);
}

TEST(Pictures, EveryEqualizerPictureHasItsSize) {
    registerTrevkaEqPictures();
    for (const Expected& e : kEq) check(e);
}

TEST(Pictures, EachSetHoldsExactlyThePicturesItsEditorLoads) {
    // Both sets are registered in this test program; each plug-in links only its own library.
    registerKelmoraReverbPictures();
    registerTrevkaEqPictures();
    EXPECT_EQ(registeredPictureIds().size(), std::size(kReverb) + std::size(kEq));
}
