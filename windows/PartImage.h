// Whether a message part's own XPM or XBM picture may stand as its icon.
// The picture comes from the message, so it is loaded only when the file
// is small and says it is small: at most 64 KiB and, by its own header, at
// most 256 by 256 pixels.  Anything else gets the configured picture.
#ifndef QRV_WINDOWS_PARTIMAGE_H
#define QRV_WINDOWS_PARTIMAGE_H

enum class PartImageKind { Xpm, Xbm };

constexpr long PART_IMAGE_MAX_BYTES = 64 * 1024;
constexpr int PART_IMAGE_MAX_SIDE = 256;

// False as well when the file cannot be read or its header gives no size.
bool PartImageFits(const char* file, PartImageKind kind);

#endif
