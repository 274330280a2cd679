// Runs a shell command line for a test and returns what it wrote on its
// standard output; *status, when given, receives its exit code.
#ifndef QRV_TESTS_SUPPORT_COMMANDOUTPUT_H
#define QRV_TESTS_SUPPORT_COMMANDOUTPUT_H

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>

inline std::string CommandOutput(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status)
            *status = -1;
        return out;
    }
    char block[4096];
    size_t n;
    while ((n = fread(block, 1, sizeof block, pipe)) > 0)
        out.append(block, n);
    int raw = pclose(pipe);
    if (status)
        *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// The value in single quotes for a shell, each single quote as '\''.
inline std::string ShellWord(const std::string& value)
{
    std::string out = "'";
    for (char c : value) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// Writes a Python script of the tests' own into path and runs it over the
// given words: what it wrote on both outputs, and its exit status after
// that when it failed.
inline std::string PythonScriptOutput(const std::string& path, const std::string& script,
                                      const std::vector<std::string>& words)
{
    std::ofstream(path) << script;
    std::string command = "/usr/bin/python3 " + ShellWord(path);
    for (const std::string& word : words)
        command += " " + ShellWord(word);
    int status = 0;
    std::string out = CommandOutput(command + " 2>&1", &status);
    if (status != 0)
        out += "oracle exit status " + std::to_string(status);
    return out;
}

#endif
