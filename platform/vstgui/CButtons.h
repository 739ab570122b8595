// Two-state buttons and film-strip displays: COnOffButton toggles on the press, CMovieButton
// behaves like a system push button, CMovieBitmap shows the picture of its value.
#pragma once

#include "platform/vstgui/CControl.h"

enum { kPreListenerUpdate = 0, kPostListenerUpdate = 1 };

class COnOffButton : public CControl {
public:
    // The background holds the off picture above the on picture.
    COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                 long style = kPreListenerUpdate);

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool isTypeOf(const char* name) const override;

    long getStyle() const { return style; }
    void setStyle(long val) { style = val; }

protected:
    long style;
};

class CMovieButton : public CControl {
public:
    CMovieButton(const CRect& size, CControlListener* listener, long tag, CCoord heightOfOneImage,
                 CBitmap* background, const CPoint& offset);

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool isTypeOf(const char* name) const override;

protected:
    CPoint offset;
    CCoord heightOfOneImage;
    float buttonState = 0.f;
};

class CMovieBitmap : public CControl {
public:
    CMovieBitmap(const CRect& size, CControlListener* listener, long tag, long subPixmaps,
                 CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint(0, 0));

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* name) const override;

    void setNumSubPixmaps(long val) { subPixmaps = val; }
    long getNumSubPixmaps() const { return subPixmaps; }

protected:
    CPoint offset;
    long subPixmaps;
    CCoord heightOfOneImage;
};
