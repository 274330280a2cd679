// Typed access to X resources: every setting is read with a default given by
// the caller, through the X Toolkit's resource machinery and converters.
//
// Three forms per kind: on a widget (looked up under the widget's name and
// class path), as a subresource named after a widget (under the widget's
// parent, with the widget's name and the given class), and as a named
// subresource under a parent.  The resource class is the kind's class
// ("String", "Boolean", "Integer", "Float", "Color", "Cursor", "Gravity",
// "ShadowType", "Orientation"), so a database line for such a class applies
// to every setting of that kind below the widget.  A missing or
// unconvertible value gives the default.
#ifndef QRV_SHELL_RESOURCES_H
#define QRV_SHELL_RESOURCES_H

#include "foundation/ResourceLines.h"
#include "foundation/StringC.h"

#include <X11/Intrinsic.h>

StringC GetStringResource(Widget w, const char* name, const char* def);
StringC GetStringSubresource(const char* cls, Widget w, const char* name, const char* def);
StringC GetNamedStringSubresource(const char* cls, const char* subName, const char* name,
                                  Widget parent, const char* def);

Boolean GetBooleanResource(Widget w, const char* name, Boolean def);
Boolean GetBooleanSubresource(const char* cls, Widget w, const char* name, Boolean def);
Boolean GetNamedBooleanSubresource(const char* cls, const char* subName, const char* name,
                                   Widget parent, Boolean def);

int GetIntResource(Widget w, const char* name, int def);
int GetIntSubresource(const char* cls, Widget w, const char* name, int def);
int GetNamedIntSubresource(const char* cls, const char* subName, const char* name, Widget parent,
                           int def);

float GetFloatResource(Widget w, const char* name, float def);
float GetFloatSubresource(const char* cls, Widget w, const char* name, float def);
float GetNamedFloatSubresource(const char* cls, const char* subName, const char* name,
                               Widget parent, float def);

// The default is a pixel value or a colour name.
Pixel GetPixelResource(Widget w, const char* name, Pixel def);
Pixel GetPixelResource(Widget w, const char* name, const char* def);
Pixel GetPixelSubresource(const char* cls, Widget w, const char* name, Pixel def);
Pixel GetPixelSubresource(const char* cls, Widget w, const char* name, const char* def);
Pixel GetNamedPixelSubresource(const char* cls, const char* subName, const char* name,
                               Widget parent, Pixel def);
Pixel GetNamedPixelSubresource(const char* cls, const char* subName, const char* name,
                               Widget parent, const char* def);

// The default is a cursor name, such as "watch".
Cursor GetCursorResource(Widget w, const char* name, const char* def);
Cursor GetCursorSubresource(const char* cls, Widget w, const char* name, const char* def);
Cursor GetNamedCursorSubresource(const char* cls, const char* subName, const char* name,
                                 Widget parent, const char* def);

// The default is a gravity name, such as "South"; the String-to-Gravity
// converter must be registered (RegisterGravityConverter).
int GetGravityResource(Widget w, const char* name, const char* def);
int GetGravitySubresource(const char* cls, Widget w, const char* name, const char* def);
int GetNamedGravitySubresource(const char* cls, const char* subName, const char* name,
                               Widget parent, const char* def);
void RegisterGravityConverter(XtAppContext app);

unsigned char GetShadowTypeResource(Widget w, const char* name, unsigned char def);
unsigned char GetShadowTypeSubresource(const char* cls, Widget w, const char* name,
                                       unsigned char def);
unsigned char GetNamedShadowTypeSubresource(const char* cls, const char* subName, const char* name,
                                            Widget parent, unsigned char def);

unsigned char GetOrientationResource(Widget w, const char* name, unsigned char def);
unsigned char GetOrientationSubresource(const char* cls, Widget w, const char* name,
                                        unsigned char def);
unsigned char GetNamedOrientationSubresource(const char* cls, const char* subName, const char* name,
                                             Widget parent, unsigned char def);

#endif
