// The invalid look of a rich-text field, as SetInvalidColors gives a text
// field: the colours are subresources of class "MimeRichTextC" of the
// field's main widget.
#ifndef QRV_RICHTEXT_RICHTEXTCOLORS_H
#define QRV_RICHTEXT_RICHTEXTCOLORS_H

class MimeRichTextC;

// "invalidBackground" (black) and "invalidForeground" (white) with the
// keyboard focus on the text area, or "background" (white) and
// "foreground" (black).  With invalid and restoreOnChange the field's next
// change of text restores the normal colours once.
void SetRichTextInvalidColors(MimeRichTextC* text, bool invalid, bool restoreOnChange);

#endif
