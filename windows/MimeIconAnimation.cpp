// The animation of part icons: one toolkit timer steps every animating
// icon of the program and repaints it without laying its line out again.
// Stopping an icon does not remove the timer; the next tick finds nothing
// to step and does not come back.
#include "windows/MimeIconC.h"

#include "foundation/PtrListC.h"
#include "shell/Resources.h"
#include "richtext/MimeRichTextC.h"

namespace {

// What every icon of the program shares: the icons that step, one
// interval and one timer.
struct IconAnimationC {
    PtrListC icons;
    int interval = 250;
    XtIntervalId timer = 0;
    XtAppContext app = nullptr;
};

IconAnimationC*& TheIconAnimation()
{
    static IconAnimationC* animation = nullptr;
    return animation;
}

}  // namespace

// The interval is the first icon's, whatever later icons' resources say.
void MimeIconC::SetupAnimation()
{
    if (TheIconAnimation())
        return;
    auto* animation = new IconAnimationC;
    Widget area = richText->TextArea();
    animation->interval = GetNamedIntSubresource("MimeIconC", name.data, "animationInterval", area,
                                                 250);
    animation->app = XtWidgetToApplicationContext(area);
    TheIconAnimation() = animation;
}

void MimeIconC::QuitAnimation(bool displayOpen)
{
    LeaveAnimation();
    IconAnimationC* animation = TheIconAnimation();
    if (displayOpen && animation && animation->icons.count == 0 && animation->timer) {
        XtRemoveTimeOut(animation->timer);
        animation->timer = 0;
    }
}

void MimeIconC::Animate(PixmapListC* newFrames)
{
    frames = newFrames;
    int count = frames ? static_cast<int>(frames->count) : 0;
    frameIndex = count > 1 ? 0 : -1;
    currentFrame = count > 0 ? (*frames)[0] : nullptr;
    Repaint(true);
    if (frameIndex == 0)
        JoinAnimation();
    else
        LeaveAnimation();
}

void MimeIconC::StopAnimation()
{
    IconAnimationC* animation = TheIconAnimation();
    bool listed = animation && animation->icons.Includes(static_cast<void*>(this));
    if (!listed && !currentFrame)
        return;
    LeaveAnimation();
    frames = nullptr;
    currentFrame = nullptr;
    frameIndex = -1;
    Repaint(true);
}

void MimeIconC::JoinAnimation()
{
    IconAnimationC* animation = TheIconAnimation();
    void* self = this;
    if (!animation->icons.Includes(self))
        animation->icons.Append(self);
    if (!animation->timer)
        animation->timer = XtAppAddTimeOut(animation->app,
                                           static_cast<unsigned long>(animation->interval),
                                           AnimationTick, nullptr);
}

void MimeIconC::LeaveAnimation()
{
    IconAnimationC* animation = TheIconAnimation();
    if (animation)
        animation->icons.Remove(static_cast<void*>(this));
}

void MimeIconC::NextFrame()
{
    int count = frames ? static_cast<int>(frames->count) : 0;
    if (count == 0)
        return;
    frameIndex = (frameIndex + 1) % count;
    currentFrame = (*frames)[static_cast<unsigned>(frameIndex)];
    Repaint(false);
}

void MimeIconC::AnimationTick(XtPointer, XtIntervalId*)
{
    IconAnimationC* animation = TheIconAnimation();
    animation->timer = 0;
    // A repaint may run code that stops or deletes icons: step a copy.
    PtrListC stepping(animation->icons);
    for (unsigned i = 0; i < stepping.count; ++i) {
        auto* icon = static_cast<MimeIconC*>(*stepping[i]);
        if (animation->icons.Includes(static_cast<void*>(icon)))
            icon->NextFrame();
    }
    if (animation->icons.count > 0)
        animation->timer = XtAppAddTimeOut(animation->app,
                                           static_cast<unsigned long>(animation->interval),
                                           AnimationTick, nullptr);
}

std::unique_ptr<PixmapC> MimeIconC::LoadFrame(const char* file) const
{
    Screen* screen = DefaultScreenOfDisplay(XtDisplay(richText->TextArea()));
    return std::make_unique<PixmapC>(file, foreground, background, selectedForeground,
                                     selectedBackground, screen, RootWindowOfScreen(screen),
                                     DefaultColormapOfScreen(screen));
}

int MimeIconC::AnimationInterval()
{
    return TheIconAnimation() ? TheIconAnimation()->interval : -1;
}

int MimeIconC::AnimatingCount()
{
    return TheIconAnimation() ? static_cast<int>(TheIconAnimation()->icons.count) : 0;
}

bool MimeIconC::AnimationTimerArmed()
{
    return TheIconAnimation() && TheIconAnimation()->timer != 0;
}
