// The program's name and version as outgoing mail and comment reports
// give them.
#ifndef QRV_COMPOSE_PROGRAMVERSION_H
#define QRV_COMPOSE_PROGRAMVERSION_H

inline constexpr const char* programName = "Quorvel";
inline constexpr const char* programVersion = "1.3.3-990123-linux";

#endif
