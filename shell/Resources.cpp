/*
 * Funnels each typed getter through one Xt lookup. A getter turns its widget or parent into a
 * ResourcePlaceT, ReadValue, ReadConverted or ReadString prepares a variable and a default, and
 * Read fills the variable from the resource database. Numbers, Booleans and Motif enumerations
 * bring a default in their own type, cursors and gravities bring a text to convert, and pixels
 * accept either. The gravity getters depend on RegisterGravityConverter having run for the
 * application context.
 */
#include "shell/Resources.h"

#include <X11/StringDefs.h>
#include <X11/Xmu/Converters.h>
#include <Xm/Xm.h>

// Xt's resource records take char* where our names are constant texts; the
// toolkit only reads them.
static char* XtText(const char* text)
{
    return const_cast<char*>(text);
}

// Where one resource is read: on a widget, or as a subresource of a parent.
struct ResourcePlaceT {
    // The three makers below set either widget or parent, never both; Read tests widget first,
    // then parent.
    Widget widget;  // the widget form
    Widget parent;  // the subresource forms
    const char* subName;
    const char* subClass;
};

static ResourcePlaceT OnWidget(Widget w)
{
    return {w, nullptr, nullptr, nullptr};
}

// For a widget "ok" in "form", cls "Big" and resource "gap", the name path ends in form.ok.gap and
// the class path in Big followed by the resource's class. A widget without a parent stands in as
// its own parent, so its name then appears twice in the path.
static ResourcePlaceT NamedAfter(const char* cls, Widget w)
{
    Widget parent = XtParent(w) ? XtParent(w) : w;
    return {nullptr, parent, XtName(w), cls};
}

// A null parent is passed on as it is; Read then does nothing, and the caller's preset value comes
// back.
static ResourcePlaceT Named(const char* cls, const char* subName, Widget parent)
{
    return {nullptr, parent, subName, cls};
}

// Reads one resource into value (size bytes); the default is at defaultAddr
// in defaultType.  Xt leaves the default in value when nothing converts.
static void Read(const ResourcePlaceT& place, const char* name, const char* cls, const char* type,
                 Cardinal size, XtPointer value, const char* defaultType, XtPointer defaultAddr)
{
    // The offset is 0 because value itself is the base address Xt writes to. The size must be that
    // of the type's representation, as Xt stores that many bytes there.
    XtResource resource = {XtText(name),        XtText(cls), XtText(type), size, 0,
                           XtText(defaultType), defaultAddr};
    if (place.widget)
        XtGetApplicationResources(place.widget, value, &resource, 1, nullptr, 0);
    else if (place.parent)
        XtGetSubresources(place.parent, value, XtText(place.subName), XtText(place.subClass),
                          &resource, 1, nullptr, 0);
}

// A value whose default is given in the resource's own representation.
template <class T>
static T ReadValue(const ResourcePlaceT& place, const char* name, const char* cls, const char* type,
                   T def)
{
    // Preset so that def is returned even when Read has no place to look. Since the default has
    // the resource's own type, Xt copies it without running a converter.
    T value = def;
    Read(place, name, cls, type, sizeof(T), &value, type, &def);
    return value;
}

// A value whose default is a text for the resource's converter.
template <class T>
static T ReadConverted(const ResourcePlaceT& place, const char* name, const char* cls,
                       const char* type, const char* def, T fallback)
{
    // Three stages: a database entry that converts wins, then the converted def, and fallback
    // remains only when neither gives a value.
    T value = fallback;
    Read(place, name, cls, type, sizeof(T), &value, XtRString, XtText(def));
    return value;
}

static StringC ReadString(const ResourcePlaceT& place, const char* name, const char* def)
{
    // With both types String, Xt stores the default's address itself.
    char* value = XtText(def);
    // The pointer stored here belongs to the resource database or is def itself, so it must not be
    // freed.
    Read(place, name, XtCString, XtRString, sizeof(char*), &value, XtRString, XtText(def));
    return StringC(value);
}

StringC GetStringResource(Widget w, const char* name, const char* def)
{
    return ReadString(OnWidget(w), name, def);
}
StringC GetStringSubresource(const char* cls, Widget w, const char* name, const char* def)
{
    return ReadString(NamedAfter(cls, w), name, def);
}
StringC GetNamedStringSubresource(const char* cls, const char* subName, const char* name,
                                  Widget parent, const char* def)
{
    return ReadString(Named(cls, subName, parent), name, def);
}

// With def True, an entry "off" gives False, while "maybe" does not convert and leaves True.
Boolean GetBooleanResource(Widget w, const char* name, Boolean def)
{
    return ReadValue<Boolean>(OnWidget(w), name, XtCBoolean, XtRBoolean, def);
}
Boolean GetBooleanSubresource(const char* cls, Widget w, const char* name, Boolean def)
{
    return ReadValue<Boolean>(NamedAfter(cls, w), name, XtCBoolean, XtRBoolean, def);
}
Boolean GetNamedBooleanSubresource(const char* cls, const char* subName, const char* name,
                                   Widget parent, Boolean def)
{
    return ReadValue<Boolean>(Named(cls, subName, parent), name, XtCBoolean, XtRBoolean, def);
}

static const char* const integerClass = "Integer";

int GetIntResource(Widget w, const char* name, int def)
{
    return ReadValue<int>(OnWidget(w), name, integerClass, XtRInt, def);
}
int GetIntSubresource(const char* cls, Widget w, const char* name, int def)
{
    return ReadValue<int>(NamedAfter(cls, w), name, integerClass, XtRInt, def);
}
int GetNamedIntSubresource(const char* cls, const char* subName, const char* name, Widget parent,
                           int def)
{
    return ReadValue<int>(Named(cls, subName, parent), name, integerClass, XtRInt, def);
}

static const char* const floatClass = "Float";

// The default travels by address through ReadValue, so no float has to be squeezed into a
// pointer-sized argument.
float GetFloatResource(Widget w, const char* name, float def)
{
    return ReadValue<float>(OnWidget(w), name, floatClass, XtRFloat, def);
}
float GetFloatSubresource(const char* cls, Widget w, const char* name, float def)
{
    return ReadValue<float>(NamedAfter(cls, w), name, floatClass, XtRFloat, def);
}
float GetNamedFloatSubresource(const char* cls, const char* subName, const char* name,
                               Widget parent, float def)
{
    return ReadValue<float>(Named(cls, subName, parent), name, floatClass, XtRFloat, def);
}

static const char* const colorClass = "Color";

// The fallback of a colour-name default that does not convert.
static Pixel BlackOf(const ResourcePlaceT& place)
{
    Widget w = place.widget ? place.widget : place.parent;
    return BlackPixelOfScreen(XtScreenOfObject(w));
}

Pixel GetPixelResource(Widget w, const char* name, Pixel def)
{
    return ReadValue<Pixel>(OnWidget(w), name, colorClass, XtRPixel, def);
}
// The overloads differ only in def. A literal 0 fits Pixel and const char* equally well and does
// not compile; write Pixel(0) for pixel zero.
Pixel GetPixelResource(Widget w, const char* name, const char* def)
{
    ResourcePlaceT place = OnWidget(w);
    return ReadConverted<Pixel>(place, name, colorClass, XtRPixel, def, BlackOf(place));
}
Pixel GetPixelSubresource(const char* cls, Widget w, const char* name, Pixel def)
{
    return ReadValue<Pixel>(NamedAfter(cls, w), name, colorClass, XtRPixel, def);
}
Pixel GetPixelSubresource(const char* cls, Widget w, const char* name, const char* def)
{
    ResourcePlaceT place = NamedAfter(cls, w);
    return ReadConverted<Pixel>(place, name, colorClass, XtRPixel, def, BlackOf(place));
}
Pixel GetNamedPixelSubresource(const char* cls, const char* subName, const char* name,
                               Widget parent, Pixel def)
{
    return ReadValue<Pixel>(Named(cls, subName, parent), name, colorClass, XtRPixel, def);
}
Pixel GetNamedPixelSubresource(const char* cls, const char* subName, const char* name,
                               Widget parent, const char* def)
{
    ResourcePlaceT place = Named(cls, subName, parent);
    return ReadConverted<Pixel>(place, name, colorClass, XtRPixel, def, BlackOf(place));
}

static const char* const cursorClass = "Cursor";

// The fallback 0 is X's None: a window given it shows its parent's cursor.
Cursor GetCursorResource(Widget w, const char* name, const char* def)
{
    return ReadConverted<Cursor>(OnWidget(w), name, cursorClass, XtRCursor, def, 0);
}
Cursor GetCursorSubresource(const char* cls, Widget w, const char* name, const char* def)
{
    return ReadConverted<Cursor>(NamedAfter(cls, w), name, cursorClass, XtRCursor, def, 0);
}
Cursor GetNamedCursorSubresource(const char* cls, const char* subName, const char* name,
                                 Widget parent, const char* def)
{
    return ReadConverted<Cursor>(Named(cls, subName, parent), name, cursorClass, XtRCursor, def, 0);
}

static const char* const gravityClass = "Gravity";

// Must run before the first gravity getter on this context. Without a converter even a default
// such as "South" cannot be converted, and the getters return ForgetGravity.
void RegisterGravityConverter(XtAppContext app)
{
    XtAppAddConverter(app, XtRString, XtRGravity, XmuCvtStringToGravity, nullptr, 0);
}

// ForgetGravity doubles as the failure value, so a caller cannot tell it from a setting that asks
// for it.
int GetGravityResource(Widget w, const char* name, const char* def)
{
    return ReadConverted<int>(OnWidget(w), name, gravityClass, XtRGravity, def, ForgetGravity);
}
int GetGravitySubresource(const char* cls, Widget w, const char* name, const char* def)
{
    return ReadConverted<int>(NamedAfter(cls, w), name, gravityClass, XtRGravity, def,
                              ForgetGravity);
}
int GetNamedGravitySubresource(const char* cls, const char* subName, const char* name,
                               Widget parent, const char* def)
{
    return ReadConverted<int>(Named(cls, subName, parent), name, gravityClass, XtRGravity, def,
                              ForgetGravity);
}

// The default is a Motif constant such as XmSHADOW_IN, not its name. Motif keeps these
// enumerations in one byte, so the type read must stay unsigned char.
unsigned char GetShadowTypeResource(Widget w, const char* name, unsigned char def)
{
    return ReadValue<unsigned char>(OnWidget(w), name, XmCShadowType, XmRShadowType, def);
}
unsigned char GetShadowTypeSubresource(const char* cls, Widget w, const char* name,
                                       unsigned char def)
{
    return ReadValue<unsigned char>(NamedAfter(cls, w), name, XmCShadowType, XmRShadowType, def);
}
unsigned char GetNamedShadowTypeSubresource(const char* cls, const char* subName, const char* name,
                                            Widget parent, unsigned char def)
{
    return ReadValue<unsigned char>(Named(cls, subName, parent), name, XmCShadowType, XmRShadowType,
                                    def);
}

// Works as the shadow types do: def is XmHORIZONTAL or XmVERTICAL, and only database texts go
// through Motif's converter.
unsigned char GetOrientationResource(Widget w, const char* name, unsigned char def)
{
    return ReadValue<unsigned char>(OnWidget(w), name, XmCOrientation, XmROrientation, def);
}
unsigned char GetOrientationSubresource(const char* cls, Widget w, const char* name,
                                        unsigned char def)
{
    return ReadValue<unsigned char>(NamedAfter(cls, w), name, XmCOrientation, XmROrientation, def);
}
// Here subName need not belong to an existing widget; it only adds a level to the lookup path
// below parent.
unsigned char GetNamedOrientationSubresource(const char* cls, const char* subName, const char* name,
                                             Widget parent, unsigned char def)
{
    return ReadValue<unsigned char>(Named(cls, subName, parent), name, XmCOrientation,
                                    XmROrientation, def);
}
