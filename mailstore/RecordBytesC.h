// The bytes of a folder file that the checks of its index records and of
// its listed messages read: a few at each message, in file order.  Where
// messages lie a few kilobytes apart one read serves the checks of many (a
// read costs about what copying some 16 KiB does); where they lie farther
// apart only the bytes wanted are read.
#ifndef QRV_MAILSTORE_RECORDBYTESC_H
#define QRV_MAILSTORE_RECORDBYTESC_H

#include <string>

class RecordBytesC {
public:
    // length bytes of the file open as fd from from, read with those that
    // follow when readAhead and the last bytes asked for lay a little
    // before; null when the file holds fewer.  Valid until the next call.
    const char* At(int fd, long from, long length, bool readAhead = true)
    {
        // Most places lie in the block read last: found here, inline.
        if (length >= 0 && from >= blockStart && from + length <= blockStart + blockLength) {
            lastFrom = from;
            return block.data() + (from - blockStart);
        }
        return Read(fd, from, length, readAhead);
    }
    // length bytes from from where the block read last holds them, else
    // null; nothing is read.  Valid until the next call of At.
    const char* Held(long from, long length) const
    {
        return length >= 0 && from >= blockStart && from + length <= blockStart + blockLength
                   ? block.data() + (from - blockStart)
                   : nullptr;
    }
    // Gives the block's room back, once the checks are done.
    void Forget();

private:
    // At for bytes the block does not hold.
    const char* Read(int fd, long from, long length, bool readAhead);

    // Grown, never filled: the read fills what it uses.
    std::string block;
    std::string lone;  // the bytes of a place read without those that follow
    long blockStart = -1;
    long blockLength = 0;
    long lastFrom = -1;
};

#endif
