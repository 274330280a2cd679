// The program's own application-defaults file in the source tree, for tests
// that show windows with their real labels: as fallback lines for the
// application object, or found by the X Toolkit through XAPPLRESDIR.
#ifndef QRV_TESTS_SUPPORT_APPDEFAULTS_H
#define QRV_TESTS_SUPPORT_APPDEFAULTS_H

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// An absolute path, so a test program finds the files from any directory it
// is run in.
inline std::string SourceTop()
{
    return QRV_SOURCE_DIR;
}

// The file's resource lines, continued lines joined, without comments and
// empty lines.
inline std::vector<std::string> AppDefaultLines()
{
    std::ifstream in(SourceTop() + "/app/resources/Quorvel");
    std::vector<std::string> lines;
    std::string joined;
    for (std::string line; std::getline(in, line);) {
        size_t backslashes = line.size() - line.find_last_not_of('\\') - 1;
        if (line.find_last_not_of('\\') == std::string::npos)
            backslashes = line.size();
        if (backslashes % 2 == 1) {
            joined += line.substr(0, line.size() - 1);
            continue;
        }
        joined += line;
        if (!joined.empty() && joined[0] != '!')
            lines.push_back(joined);
        joined.clear();
    }
    return lines;
}

// Call before the application object opens the display.
inline void UseProgramAppDefaults()
{
    setenv("XAPPLRESDIR", (SourceTop() + "/app/resources/").c_str(), 1);
}

#endif
