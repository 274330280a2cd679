// The bytes the program read out of text widgets with XmTextGetSubstring
// and XmTextGetString, in a program that links qrv_text_reads (the calls
// wrapped at link time).
// A test bounds the work of one change to a long text by this count, never
// by the clock.
#ifndef QRV_TESTS_SUPPORT_TEXTREADS_H
#define QRV_TESTS_SUPPORT_TEXTREADS_H

// The bytes read so far in this process.
unsigned long long TextBytesRead();

#endif
