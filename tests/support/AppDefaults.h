// The lines of the program's application-defaults file, for tests that
// want the real labels (as fallback resources of StartApp).  Comment and
// empty lines are left out; the file has no continued lines.
#ifndef QRV_TESTS_SUPPORT_APPDEFAULTS_H
#define QRV_TESTS_SUPPORT_APPDEFAULTS_H

#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::string> AppDefaultLines()
{
    std::string here = __FILE__;
    std::string root = here.substr(0, here.rfind("/tests/support/"));
    std::ifstream in(root + "/app/resources/Quorvel");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '!')
            lines.push_back(line);
    }
    return lines;
}

#endif
