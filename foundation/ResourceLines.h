// Resource-file lines: a value escaped so that X's resource manager reads
// it back unchanged, and writers that put one "name:\tvalue" line on an
// open stream.  The writers return false when the stream refused a byte.
#ifndef QRV_FOUNDATION_RESOURCELINES_H
#define QRV_FOUNDATION_RESOURCELINES_H

#include "foundation/FloatListC.h"
#include "foundation/IntListC.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"

#include <cstdio>

// A resource value in resource-file form: every backslash doubled, a
// newline written as the "\n" escape followed by a line continuation, and a
// leading blank or tab after a backslash, so that the value reads back
// unchanged.
StringC EscapeResourceValue(const char* value);

bool WriteStringResource(FILE* out, const char* name, const char* text);
bool WriteIntResource(FILE* out, const char* name, int value);
bool WriteUnsignedResource(FILE* out, const char* name, unsigned value);
// A 16-bit size.
bool WriteDimensionResource(FILE* out, const char* name, unsigned short value);
bool WriteFloatResource(FILE* out, const char* name, float value);
// "True" or "False".
bool WriteBooleanResource(FILE* out, const char* name, bool value);
// "Shadow_Etched_In" (5), "Shadow_Etched_Out" (6), "Shadow_Out" (8), else
// "Shadow_In".
bool WriteShadowTypeResource(FILE* out, const char* name, unsigned char type);
// "Vertical" for 1, else "Horizontal".
bool WriteOrientationResource(FILE* out, const char* name, unsigned char orientation);
// One tab-separated element after another; nothing for an empty list.
bool WriteIntListResource(FILE* out, const char* name, const IntListC& values);
bool WriteFloatListResource(FILE* out, const char* name, const FloatListC& values);
bool WriteStringListResource(FILE* out, const char* name, const StringListC& values);

#endif
