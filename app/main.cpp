// The program's entry.
#include <cstdio>
#include <cstring>

static const char* const versionText = "1.3.3-990123-linux";

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "-v") == 0) {
        std::printf("%s\n", versionText);
        return 0;
    }
    std::fprintf(stderr, "quorvel: the mail application is not built yet\n");
    return 1;
}
