// The pixmaps of the application icon, drawn here, and of the four symbols
// of the message dialogs (DialogSymbols.h); bitmap files of the same roles
// stand in when the built-in pictures cannot be made (a display without
// enough colours).
#include "mailstore/MsgC.h"  // before X's headers, whose macros clash with it

#include "app/DialogSymbols.h"
#include "app/MailAppC.h"
#include "app/MailAppPrivC.h"
#include "toolkit/PixmapC.h"

#include <Xm/Label.h>
#include <Xm/Xm.h>

#include <memory>

namespace {

// clang-format off
static const char* const appIconPicture[] = {
    "96 46 5 1",
    "  c None",
    "k c #000000",
    "r c #C02020",
    "w c #FFFFFF",
    "y c #F0C000",
    "                                                                                                ",
    "                                                                                                ",
    "                                                                                                ",
    "                                                                                                ",
    "                                                                                                ",
    "                                                                                                ",
    "              kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk              ",
    "              kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk              ",
    "              kkkkkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkkkkkk              ",
    "              kkkkkkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkkkkwkk              ",
    "              kkwwkkkkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwrrrrrrrrrrrrwwkk              ",
    "              kkwwwkkkkkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwrrrrrrrrrrrrwwkk              ",
    "              kkwwwwwkkkkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwrryyyyyyyyrrwwkk              ",
    "              kkwwwwwwwkkkkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwrryyyyyyyyrrwwkk              ",
    "              kkwwwwwwwwkkkkkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwrryyyyyyyyrrwwkk              ",
    "              kkwwwwwwwwwwkkkkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkrryyyyyyyyrrwwkk              ",
    "              kkwwwwwwwwwwwwkkkkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkkkrryyyyyyyyrrwwkk              ",
    "              kkwwwwwwwwwwwwwkkkkkwwwwwwwwwwwwwwwwwwwwwwwwwwwkkkkkrryyyyyyyyrrwwkk              ",
    "              kkwwwwwwwwwwwwwwwkkkkwwwwwwwwwwwwwwwwwwwwwwwwwkkkkwwrrrrrrrrrrrrwwkk              ",
    "              kkwwwwwwwwwwwwwwwwwkkkkwwwwwwwwwwwwwwwwwwwwwkkkkwwwwrrrrrrrrrrrrwwkk              ",
    "              kkwwwwwwwwwwwwwwwwwwkkkkkwwwwwwwwwwwwwwwwwkkkkkwwwwwwwwwwwwwwwwwwwkk              ",
    "              kkwwwwwwwwwwwwwwwwwwwwkkkkwwwwwwwwwwwwwwwkkkkwwwwwwwwwwwwwwwwwwwwwkk              ",
    "              kkwwwwwwwwwwwwwwwwwwwwwwkkkkwwwwwwwwwwwkkkkwwwwwwwwwwwwwwwwwwwwwwwkk              ",
    "              kkwwwwwwwwwwwwwwwwwwwwwwwkkkkkwwwwwwwkkkkkwwwwwwwwwwwwwwwwwwwwwwwwkk              ",
    "              kkwwwwwwwwwwwwwwwwwwwwwwwwwkkkkwwwwwkkkkwwwwwwwwwwwwwwwwwwwwwwwwwwkk              ",
    "              kkwwwwwwwwwwwwwwwwwwwwwwwwwwwkkkkwkkkkwwwwwwwwwwwwwwwwwwwwwwwwwwwwkk              ",
    "              kkwwwwwwwwwwwwwwwwwwwwwwwwwwwwkkkkkkkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkk              ",
    "              kkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkkkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkk              ",
    "              kkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkk              ",
    "              kkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkk              ",
    "              kkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkk              ",
    "              kkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkk              ",
    "              kkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkk              ",
    "              kkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkk              ",
    "              kkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkk              ",
    "              kkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkk              ",
    "              kkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkk              ",
    "              kkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkk              ",
    "              kkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkk              ",
    "              kkwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwkk              ",
    "              kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk              ",
    "              kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk              ",
    "                                                                                                ",
    "                                                                                                ",
    "                                                                                                ",
    "                                                                                                "
};
// clang-format on

struct SymbolC {
    XpmDataT picture;
    const char* file;
};

// The picture, else the bitmap file in the application's colours, else
// nothing (null).
PixmapC* LoadSymbol(const SymbolC& symbol, Widget shell)
{
    Screen* screen = XtScreen(shell);
    // Xlib wants a drawable to tell the screen for a new pixmap. An unrealized shell has no window
    // yet, so the root window of the same screen stands in.
    Drawable drawable = XtIsRealized(shell) ? XtWindow(shell) : RootWindowOfScreen(screen);
    auto pixmap = std::make_unique<PixmapC>(symbol.picture, drawable);
    // A zero Reg() means that the picture could not be made. The same PixmapC object is then set
    // again from the bitmap file, so the caller sees no difference between the two sources.
    if (!pixmap->Reg()) {
        // White and black are starting values. The query below replaces the white with the shell's
        // own background, while the foreground stays the screen's black.
        Pixel background = WhitePixelOfScreen(screen);
        XtVaGetValues(shell, XmNbackground, &background, nullptr);
        Pixel foreground = BlackPixelOfScreen(screen);
        pixmap->Set(symbol.file, foreground, background, foreground, background, screen, drawable);
    }
    // Ownership passes to the caller with release(). When both ways failed, the unique_ptr deletes
    // the empty object and the caller gets null, which each user of the result has to expect.
    return pixmap->Reg() ? pixmap.release() : nullptr;
}

// The colour the dialogs will have.  The shell's own background is the
// Intrinsics' white; a Motif widget has the dialogs' colour.
Pixel DialogBackground(Widget shell)
{
    // The label is created but not managed, so it never shows. Creating it is enough for Motif to
    // settle its colours from defaults and resources.
    Widget probe = XtVaCreateWidget("symbolBackground", xmLabelWidgetClass, shell, nullptr);
    Pixel background = WhitePixelOfScreen(XtScreen(shell));
    XtVaGetValues(probe, XmNbackground, &background, nullptr);
    // The pixel is a plain number already copied out, so the probe can go before the value is
    // used.
    XtDestroyWidget(probe);
    return background;
}

// Motif draws a dialog's symbol without its shape: the transparent part
// takes the background colour instead.
void FillTransparent(const PixmapC& pixmap, Display* display, Pixel background)
{
    // Without a mask there is no transparent part to fill, and the pixmap stays as it was made.
    if (!pixmap.Mask())
        return;
    unsigned width = pixmap.Width(), height = pixmap.Height();
    // The fill below overwrites the whole pixmap, so its picture has to be saved first. XCopyArea
    // works only between drawables of the same depth, hence the depth taken from the original.
    Pixmap copy = XCreatePixmap(display, pixmap.Reg(), width, height, pixmap.Depth());
    GC gc = XCreateGC(display, pixmap.Reg(), 0, nullptr);
    XCopyArea(display, pixmap.Reg(), copy, gc, 0, 0, width, height, 0, 0);
    XSetForeground(display, gc, background);
    // The order matters: the entire area turns to the background colour here, and the copy back
    // afterwards restores only the drawn part.
    XFillRectangle(display, pixmap.Reg(), gc, 0, 0, width, height);
    // The clip mask is set only now, as the saving copy and the fill must reach the whole area.
    // From here on only pixels whose mask bit is 1 are written: a black outline pixel gets its
    // black back, while one in a transparent corner has bit 0 and keeps the background.
    XSetClipMask(display, gc, pixmap.Mask());
    XCopyArea(display, copy, pixmap.Reg(), gc, 0, 0, width, height, 0, 0);
    // Only the helpers are freed. The pixmap was repainted in place, so its id is the same as
    // before and Reg() needs no update.
    XFreeGC(display, gc);
    XFreePixmap(display, copy);
}

// Loads one symbol and paints its transparent part before anyone uses it. A symbol that could not
// be loaded is passed on as null, and otherwise the caller owns the object.
PixmapC* LoadDialogSymbol(const SymbolC& symbol, Widget shell, Pixel background)
{
    PixmapC* pixmap = LoadSymbol(symbol, shell);
    if (pixmap)
        FillTransparent(*pixmap, XtDisplay(shell), background);
    return pixmap;
}

}  // namespace

// Loads the icon and the four symbols, then publishes the symbols' ids in the application. It has
// to run before a message dialog is made, since a dialog picks up its pixmap id at creation, as
// MakeQuestion does with questionPixmap.
void MailAppPrivC::LoadDialogPixmaps()
{
    // The entries are taken by index below, 0 for the icon and 1 to 4 for info, question, warning
    // and error, so a change of order here must be made there too.
    const SymbolC symbols[] = {
        {appIconPicture, "quorvel.xbm"},
        {DialogSymbolPicture(DialogSymbol::Info), "quorvel_info.xbm"},
        {DialogSymbolPicture(DialogSymbol::Question), "quorvel_question.xbm"},
        {DialogSymbolPicture(DialogSymbol::Warning), "quorvel_warning.xbm"},
        {DialogSymbolPicture(DialogSymbol::Error), "quorvel_error.xbm"},
    };
    Widget shell = app->appShell;
    // The icon comes straight from LoadSymbol, so its transparent part is not painted over as that
    // of the dialog symbols is.
    app->SetAppIcon(LoadSymbol(symbols[0], shell));
    // One probe widget for the four symbols: each costs a widget's fonts.
    Pixel background = DialogBackground(shell);
    // The PixmapC objects stay in members of this class, and the application gets only their ids
    // further down.
    infoPixmap = LoadDialogSymbol(symbols[1], shell, background);
    questionPixmap = LoadDialogSymbol(symbols[2], shell, background);
    warningPixmap = LoadDialogSymbol(symbols[3], shell, background);
    errorPixmap = LoadDialogSymbol(symbols[4], shell, background);
    // The message dialogs take their symbols from the application base.
    app->messagePixmap = infoPixmap ? infoPixmap->Reg() : 0;
    // Zero marks a symbol that could not be loaded. MakeQuestion tests for it and then leaves out
    // the symbol resource, so the dialog keeps Motif's own picture.
    app->questionPixmap = questionPixmap ? questionPixmap->Reg() : 0;
    app->warningPixmap = warningPixmap ? warningPixmap->Reg() : 0;
    app->errorPixmap = errorPixmap ? errorPixmap->Reg() : 0;
}
