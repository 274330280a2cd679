// The icon that stands for one MIME body part inside a rich-text document:
// a framed box holding, left to right, an optional animation frame, an
// optional image and a label of one or more lines.  The rich text lays it
// out like a character, has it draw itself and hands it the clicks that
// land on it; the owning window attaches callbacks for a single click, a
// double click and the menu button, each called with the icon as call
// data.
//
// Its look comes from resources of the class "MimeIconC" read under the
// rich text's drawing area with the icon's name, the part's MIME type
// text ("image/gif"), so resource lines can give each type its own image,
// colours or font.  One toolkit timer, shared by every icon of the
// program, steps the animations; its interval is read once, for the first
// icon made.
#ifndef QRV_WINDOWS_MIMEICONC_H
#define QRV_WINDOWS_MIMEICONC_H

#include "foundation/CallbackListC.h"
#include "foundation/StringC.h"
#include "richtext/RichGraphicC.h"
#include "toolkit/PixmapListC.h"

#include <X11/Intrinsic.h>

#include <memory>

class MimeRichTextC;

class MimeIconC : public RichGraphicC {
public:
    // name: the MIME type text the resources are looked up under;
    // richText: the rich text that will hold the icon.
    MimeIconC(const char* name, MimeRichTextC* richText);
    // Leaves the animation (removing the shared timer when it was the
    // last icon to animate), releases its graphics context and font and
    // deletes its image.  The frames stay with whoever gave them.
    ~MimeIconC() override;

    const StringC& Name() const { return name; }
    MimeRichTextC* RichText() const { return richText; }

    // Replaces the label (lines separated by newlines); the same text
    // again does nothing.
    void SetLabel(const CharSpanC& text);
    const StringC& Label() const { return label; }
    int LabelWidth() const { return labelWidth; }
    int LabelHeight() const { return labelHeight; }

    // Selection shows as the frame's two shadow colours exchanged.
    void Select();
    void Deselect();
    bool IsSelected() const { return selected; }

    // More than one frame animates on the shared timer; exactly one is
    // shown beside the image without a timer (a window's busy mark); none
    // (or null) shows no frame.  The list is not copied: it must live
    // until StopAnimation or the icon's end.
    void Animate(PixmapListC* frames);
    void StopAnimation();
    bool IsAnimating() const { return frameIndex >= 0; }
    const PixmapC* CurrentFrame() const { return currentFrame; }
    // A frame read from the file (a bitmap in the icon's colours, its
    // alternate variant in the selected colours) on the default screen;
    // one that fails to load has no pixmap and shows nothing.
    std::unique_ptr<PixmapC> LoadFrame(const char* file) const;

    void AddSingleClickCallback(CallbackFn fn, void* data);
    void RemoveSingleClickCallback(CallbackFn fn, void* data);
    void CallSingleClickCallbacks();
    void AddDoubleClickCallback(CallbackFn fn, void* data);
    void RemoveDoubleClickCallback(CallbackFn fn, void* data);
    void CallDoubleClickCallbacks();
    void AddMenuCallback(CallbackFn fn, void* data);
    void RemoveMenuCallback(CallbackFn fn, void* data);
    void CallMenuCallbacks();
    // The click being reported; valid while the click callbacks run (a
    // menu callback places its pop-up at the pointer with it).
    const XButtonEvent& ClickEvent() const { return clickEvent; }

    // The rich text's side.
    void Hidden() override {}
    void Shown() override {}
    void Draw() override;
    int Width() override;
    int Height() override;
    // Appends the label.
    void TextForm(StringC& out) override;
    void SingleClick(XButtonEvent* event) override;
    void DoubleClick(XButtonEvent* event) override;
    void PostMenu(XButtonEvent* event) override;

    // The image file to show: the `pixmap` resource here; a kind of icon
    // may choose its own.
    virtual void PixmapFile(StringC& out);

    const PixmapC* Image() const { return image.get(); }

    // The shared animation: the interval in milliseconds, the
    // number of icons animating and whether the timer is armed.
    static int AnimationInterval();
    static int AnimatingCount();
    static bool AnimationTimerArmed();

protected:
    Pixel background;
    Pixel foreground;
    Pixel selectedBackground;
    Pixel selectedForeground;
    Pixel topShadowColor;
    Pixel bottomShadowColor;
    int labelSpacing;
    int labelOffset;
    int marginWidth;
    int marginHeight;
    int shadowThickness;
    unsigned char shadowType;
    StringC pixmapName;

private:
    void ReadResources();
    void LoadFont(const StringC& fontName);
    void TakeGc();
    void ComputeLabelSize();
    void LoadPixmap();
    std::unique_ptr<PixmapC> LoadImageFile(const StringC& file);
    void DrawPixmap(Drawable d, const PixmapC& pixmap, int x, int innerY, int innerHeight);
    void DrawLabel(Drawable d, int x, int innerY, int innerHeight);
    void Repaint(bool sizeChanged);
    void SetupAnimation();
    void QuitAnimation(bool displayOpen);
    void JoinAnimation();
    void LeaveAnimation();
    void NextFrame();
    static void AnimationTick(XtPointer client, XtIntervalId* id);

    StringC name;
    MimeRichTextC* richText;
    bool selected = false;
    GC gc = nullptr;
    XFontStruct* font = nullptr;
    bool ownFont = false;
    std::unique_ptr<PixmapC> image;
    int labelWidth = 0;
    int labelHeight = 0;
    int frameIndex = -1;
    PixmapListC* frames = nullptr;
    const PixmapC* currentFrame = nullptr;
    CallbackListC singleClickCallbacks;
    CallbackListC doubleClickCallbacks;
    CallbackListC menuCallbacks;
    StringC label;
    XButtonEvent clickEvent{};
};

#endif
