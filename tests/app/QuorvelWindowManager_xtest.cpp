// The program as window managers, task bars and session managers see it:
// the X Toolkit's -name renames the application for its resources and its
// main window's class, and the main window carries the command that
// started it, its process and the program's picture.
#include <gtest/gtest.h>

#include "tests/support/QuorvelProgramTest.h"
#include "tests/support/Screenshot.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

class QuorvelWindowManager : public QuorvelProgramTest {
protected:
    // The window's 32-bit property of that name; empty when it has none.
    std::vector<unsigned long> Cardinals(Window w, const char* name)
    {
        Atom property = XInternAtom(display, name, False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> values;
        if (XGetWindowProperty(display, w, property, 0, 1 << 20, False, XA_CARDINAL, &type,
                               &format, &count, &after, &data) == Success &&
            type == XA_CARDINAL && format == 32) {
            const long* longs = reinterpret_cast<const long*>(data);
            for (unsigned long i = 0; i < count; i++)
                values.push_back(static_cast<unsigned long>(longs[i]) & 0xffffffffUL);
        }
        if (data)
            XFree(data);
        return values;
    }

    std::vector<std::string> Command(Window w)
    {
        char** words = nullptr;
        int count = 0;
        std::vector<std::string> command;
        if (XGetCommand(display, w, &words, &count)) {
            command.assign(words, words + count);
            XFreeStringList(words);
        }
        return command;
    }

    // The share of the window's pixels that have the colour 0xRRGGBB.
    double ShareOf(Window w, unsigned long rgb)
    {
        Place place = PlaceOf(w);
        XImage* image = XGetImage(display, w, 0, 0, place.width, place.height, AllPlanes, ZPixmap);
        if (!image)
            return 0;
        unsigned long same = 0;
        for (unsigned y = 0; y < place.height; y++)
            for (unsigned x = 0; x < place.width; x++)
                same += (XGetPixel(image, x, y) & 0xffffff) == rgb;
        XDestroyImage(image);
        return static_cast<double>(same) / (place.width * place.height);
    }
};

TEST_F(QuorvelWindowManager, NameOptionNamesTheResourcesAndTheWindowsClass)
{
    QuorvelProcess run(Environment(), Path("stderr"),
                       {"-name", "mymail", "-xrm", "mymail*background: red"});
    ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
    Window shell = WaitForShell("mymail", 20);
    ASSERT_NE(shell, 0u) << "no main window of the class mymail, Quorvel";
    EXPECT_EQ(FindShell("mainShell"), 0u);
    ASSERT_TRUE(WaitUntil([&] { return IconName(shell).rfind("Quorvel: In-Box (", 0) == 0; }, 30));
    SaveScreenshot("quorvel-named");
    EXPECT_GT(ShareOf(shell, 0xff0000), 0.5) << "the resources under the new name are not used";
    int status = run.Terminate();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(QuorvelWindowManager, MainWindowCarriesItsCommandProcessAndPicture)
{
    QuorvelProcess run(Environment(), Path("stderr"), {"-noMemMap"});
    ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
    Window shell = InBoxShown();
    ASSERT_NE(shell, 0u) << Read(Path("stderr"));

    EXPECT_EQ(Command(shell),
              (std::vector<std::string>{QuorvelProcess::Binary(), "-D", "1", "-noMemMap"}));
    EXPECT_EQ(Cardinals(shell, "_NET_WM_PID"),
              std::vector<unsigned long>{static_cast<unsigned long>(run.pid)});

    // Width and height, then ARGB rows: the picture's envelope and red
    // stamp, opaque, on a transparent ground.
    std::vector<unsigned long> icon = Cardinals(shell, "_NET_WM_ICON");
    ASSERT_GE(icon.size(), 2u);
    unsigned long width = icon[0], height = icon[1];
    ASSERT_GT(width * height, 0u);
    ASSERT_EQ(icon.size(), 2 + width * height);
    int transparent = 0, stamp = 0, black = 0;
    for (size_t i = 2; i < icon.size(); i++) {
        transparent += (icon[i] >> 24) == 0;
        stamp += icon[i] == 0xffc02020UL;
        black += icon[i] == 0xff000000UL;
    }
    EXPECT_GT(transparent, 0);
    EXPECT_GT(stamp, 0);
    EXPECT_GT(black, 0);
    // The iconified window still shows the state of the mail.
    EXPECT_NE(IconPixmap(shell), 0u);

    int status = run.Terminate();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
