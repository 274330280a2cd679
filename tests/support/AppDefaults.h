// Points the X Toolkit at the program's own application-defaults file in
// the source tree, so that windows under test get their real labels.  Call
// before the application object opens the display.
#ifndef QRV_TESTS_SUPPORT_APPDEFAULTS_H
#define QRV_TESTS_SUPPORT_APPDEFAULTS_H

#include <cstdlib>
#include <string>

inline void UseProgramAppDefaults()
{
    std::string here = __FILE__;
    std::string top = here.substr(0, here.rfind("/tests/support/"));
    setenv("XAPPLRESDIR", (top + "/app/resources/").c_str(), 1);
}

#endif
