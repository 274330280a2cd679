// The measured size of one field of a field-view row.  The text itself is
// the item's field string: a row keeps only what measuring found, so a
// folder's rows are not held twice.
#ifndef QRV_TOOLKIT_FIELDC_H
#define QRV_TOOLKIT_FIELDC_H

struct FieldC {
    int width = 0;   // text width, no margins
    int height = 0;  // text height
};

#endif
