// Types the composition window and its private part share.
#ifndef QRV_WINDOWS_SENDWINTYPES_H
#define QRV_WINDOWS_SENDWINTYPES_H

// What a part edit hands back when it is saved: the new "save." file,
// which the callee takes over.
using PartEditDoneFn = void (*)(const char* savedFile, void* clientData);

#endif
