// Screenshots of the test display for a person to look at: when the
// environment names a directory in QRV_SCREENSHOTS, the whole screen is
// saved there as NAME.png; otherwise nothing happens.
#ifndef QRV_TESTS_SUPPORT_SCREENSHOT_H
#define QRV_TESTS_SUPPORT_SCREENSHOT_H

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

inline void SaveScreenshot(const char* name)
{
    const char* dir = std::getenv("QRV_SCREENSHOTS");
    if (!dir || !*dir)
        return;
    std::string path = std::string(dir) + "/" + name + ".png";
    pid_t child = fork();
    if (child == 0) {
        execlp("import", "import", "-window", "root", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child > 0)
        waitpid(child, nullptr, 0);
}

#endif
