/*
 * Gives a message part its icon: the constructor takes a serial and the menu labels, PixmapFile
 * picks the picture, and the destructor reports to the window while contents is set.
 */
#include "windows/ReadIconC.h"

#include "content/MimeCodes.h"
#include "content/MsgPartC.h"
#include "shell/Resources.h"
#include "richtext/MimeRichTextC.h"
#include "windows/PartImage.h"
#include "windows/ReadWinP.h"

static unsigned NextSerial()
{
    static unsigned last = 0;
    // Counts up from 1 and never steps back, so a deleted icon's number is not handed to the next
    // one.
    return ++last;
}

ReadIconC::ReadIconC(MsgPartC* iconPart, MimeRichTextC* richText, ReadWinP* window)
    : MimeIconC(iconPart->typeText.data ? iconPart->typeText.data : "", richText),
      serial(NextSerial()), part(iconPart), contents(window)
{
    const char* name = part->typeText.data ? part->typeText.data : "";
    Widget area = richText->TextArea();
    showLabel = GetNamedStringSubresource("ReadIconC", name, "showLabel", area, "Show");
    hideLabel = GetNamedStringSubresource("ReadIconC", name, "hideLabel", area, "Hide");
}

ReadIconC::~ReadIconC()
{
    if (contents)
        contents->IconGone(this);
}

void ReadIconC::PixmapFile(StringC& name)
{
    if (part->group == GROUP_IMAGE) {
        bool xpm = part->subtype.Find(CharSpanC("xpm"), 0, false) != nullptr;
        bool xbm = !xpm && part->subtype.Find(CharSpanC("xbm"), 0, false) != nullptr;
        // The data file is made first, since the size check reads it; a failure of either falls
        // through to the configured picture.
        if ((xpm || xbm) && part->CreateDataFile() &&
            PartImageFits(part->dataFile.data, xpm ? PartImageKind::Xpm : PartImageKind::Xbm)) {
            name = part->dataFile;
            return;
        }
    }
    MimeIconC::PixmapFile(name);
}
