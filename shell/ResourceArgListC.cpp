/*
 * Collects arguments in one owned array, searching it linearly by name so that a repeated name
 * overwrites its earlier value.
 */
#include "shell/ResourceArgListC.h"

#include <cstring>

ResourceArgListC::~ResourceArgListC()
{
    delete[] args;
}

void ResourceArgListC::Add(const char* name, XtArgVal value)
{
    for (Cardinal i = 0; i < count; i++) {
        if (std::strcmp(args[i].name, name) == 0) {
            args[i].value = value;
            return;
        }
    }
    // Capacity starts at 0: the first name allocates 16 slots, the 17th distinct one moves to 32.
    if (count == capacity) {
        ArgList larger = new Arg[capacity + growthStep];
        for (Cardinal i = 0; i < count; i++)
            larger[i] = args[i];
        delete[] args;
        args = larger;
        capacity += growthStep;
    }
    args[count].name = const_cast<char*>(name);
    args[count].value = value;
    count++;
}
