// Conversion of a message in the Sun mailtool attachment format (a header
// "Content-Type: X-sun-attachment", parts after lines of ten hyphens with
// "X-Sun-" headers) into a MIME multipart/mixed message, uuencoded data
// turned into Base64.
#ifndef QRV_CONTENT_SUN2MIME_H
#define QRV_CONTENT_SUN2MIME_H

// Converts the byte range (offset, length; a length below 1 means the
// whole file from offset 0) of the input file into the output file,
// created or truncated, with the given multipart boundary.  A message
// without the marking header is copied without its Content-Length,
// Content-Lines and X-Lines headers.  0 on success; 1 when the input
// cannot be read, a file cannot be made or a uuencoded part could not be
// decoded (reported), so the caller keeps the original message.  Not
// reentrant.
int sun2mime(const char* inputName, long offset, long length, const char* outputName,
             const char* boundary);

#endif
