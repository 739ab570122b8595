// The view tree of the kit: CView (a rectangle that draws itself and takes the mouse),
// CViewContainer (views drawn in insertion order over a background) and the editor interface a
// frame reports to.
#pragma once

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CGeometry.h"
#include "platform/vstgui/CPlatform.h"
#include "platform/vstgui/CReferenceCounter.h"
#include "platform/vst2/aeffectx.h"

#include <vector>

class CFrame;
class CViewContainer;

// What a frame needs of the editor that owns it.
class VSTGUIEditorInterface {
public:
    virtual ~VSTGUIEditorInterface() = default;
    // Called by mouse loops on every pass: lets the host idle and the frame redraw.
    virtual void doIdleStuff() = 0;
    // 0 circular, 1 relative circular, 2 linear.
    virtual long getKnobMode() const = 0;
    virtual void beginEdit(long index) = 0;
    virtual void endEdit(long index) = 0;
    virtual CFrame* getFrame() const = 0;
};

// Knob modes: kCircularMode (0), kRelativCircularMode (1), kLinearMode (2), from the VST 2 interface.

class CView : public CReferenceCounter {
public:
    explicit CView(const CRect& size);
    ~CView() override;

    virtual void draw(CDrawContext* context);
    virtual void drawRect(CDrawContext* context, const CRect& updateRect);
    virtual void update(CDrawContext* context);
    // A press at where (coordinates of the parent); buttons -1 means "read them from the context".
    virtual void mouse(CDrawContext* context, CPoint& where, long buttons = -1);
    virtual bool onWheel(CDrawContext* context, const CPoint& where, float distance);
    virtual bool hitTest(const CPoint& where, long buttons = -1);
    // Keys: 1 when handled, -1 when not.
    virtual long onKeyDown(VstKeyCode& keyCode) { return -1; }
    virtual long onKeyUp(VstKeyCode& keyCode) { return -1; }

    virtual void looseFocus(CDrawContext* context = nullptr);
    virtual void takeFocus(CDrawContext* context = nullptr);

    virtual bool isDirty() const { return bDirty; }
    virtual void setDirty(bool val = true) { bDirty = val; }
    void invalid() { setDirty(true); }

    virtual bool attached(CView* parent);
    virtual bool removed(CView* parent);
    bool isAttached() const { return bAttached; }

    virtual bool isTypeOf(const char* name) const;
    virtual bool isContainer() const { return false; }

    void setMouseEnabled(bool enabled) { bMouseEnabled = enabled; }
    bool getMouseEnabled() const { return bMouseEnabled; }
    void setTransparency(bool val) { bTransparencyEnabled = val; }
    bool getTransparency() const { return bTransparencyEnabled; }

    CRect& getViewSize(CRect& rect) const {
        rect = size;
        return rect;
    }
    const CRect& getViewSize() const { return size; }
    virtual void setViewSize(const CRect& rect, bool invalidate = true);
    CRect& getMouseableArea(CRect& rect) const {
        rect = mouseableArea;
        return rect;
    }
    virtual void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
    CCoord getWidth() const { return size.width(); }
    CCoord getHeight() const { return size.height(); }

    // Takes one reference to the new background and drops the old one.
    virtual void setBackground(CBitmap* background);
    CBitmap* getBackground() const { return pBackground; }

    CFrame* getFrame() const { return pParentFrame; }
    void setParentFrame(CFrame* frame) { pParentFrame = frame; }
    CView* getParentView() const { return pParentView; }
    void setParentView(CView* parent) { pParentView = parent; }
    VSTGUIEditorInterface* getEditor() const;

    // Pointer position in the coordinates of this view's parent (what mouse receives).
    void getMouseLocation(CDrawContext* context, CPoint& point);
    // Converts a point of this view's parent into frame coordinates and back.
    CPoint& localToFrame(CPoint& point) const;
    CPoint& frameToLocal(CPoint& point) const;

protected:
    // Draws the part of a picture from offset into rect: with its transparent colour left out
    // while the view's transparency is on, else plainly.
    void drawPicture(CBitmap* bitmap, CDrawContext* context, const CRect& rect,
                     const CPoint& offset = CPoint(0, 0)) const;

    CRect size;
    CRect mouseableArea;
    CFrame* pParentFrame = nullptr;
    CView* pParentView = nullptr;
    CBitmap* pBackground = nullptr;
    bool bDirty = true;
    bool bMouseEnabled = true;
    bool bTransparencyEnabled = false;
    bool bAttached = false;
};

class CViewContainer : public CView {
public:
    CViewContainer(const CRect& size, CFrame* parent, CBitmap* background = nullptr);
    ~CViewContainer() override;

    // Appends a view (drawn over the earlier ones) and takes one reference on it; null is ignored.
    virtual void addView(CView* view);
    virtual void addView(CView* view, const CRect& mouseableArea, bool mouseEnabled = true);
    // Takes the view out: it is told removed() and loses the container's reference.
    virtual void removeView(CView* view, bool withForget = true);
    virtual void removeAll(bool withForget = true);
    bool isChild(CView* view) const;
    long getNbViews() const { return long(children.size()); }
    CView* getView(long index) const;
    // The topmost view whose mouseable area holds where, all edges included (container
    // coordinates); deep descends into containers.
    CView* getViewAt(const CPoint& where, bool deep = false) const;

    void setBackgroundColor(const CColor& color) { backgroundColor = color; }
    CColor getBackgroundColor() const { return backgroundColor; }
    void setBackgroundOffset(const CPoint& p) { backgroundOffset = p; }
    const CPoint& getBackgroundOffset() const { return backgroundOffset; }
    // Paints the container's background under rect (container coordinates): its picture, else its
    // colour unless the container is transparent.
    virtual void drawBackgroundRect(CDrawContext* context, const CRect& rect);

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    void update(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;
    bool isDirty() const override;
    void setDirty(bool val = true) override;
    bool attached(CView* parent) override;
    bool removed(CView* parent) override;
    bool isTypeOf(const char* name) const override;
    bool isContainer() const override { return true; }

    const std::vector<CView*>& getChildren() const { return children; }

protected:
    // Shifts the context into this container's coordinates (children draw relative to it).
    void enterContext(CDrawContext* context, CPoint& saved) const;
    void leaveContext(CDrawContext* context, const CPoint& saved) const;
    void drawChildren(CDrawContext* context, const CRect& area);

    std::vector<CView*> children;
    CColor backgroundColor = kBlackCColor;
    CPoint backgroundOffset;
    // The frame draws in its own coordinates, so it does not shift the context.
    bool shiftsContext = true;
};
