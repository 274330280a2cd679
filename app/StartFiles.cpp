/*
 * Checks and creates the resource file, sends the welcome mail, compares version texts and
 * collects left-over compositions for a starting program. The functions share no state of their
 * own and take their settings from the preferences and the environment. Failures worth the user's
 * notice go to a popup, and the rest show only in the result.
 */
#include "app/StartFiles.h"

#include "compose/Delivery.h"
#include "foundation/FileUtils.h"
#include "foundation/Trace.h"
#include "shell/VekAppC.h"
#include "prefs/MailPrefC.h"
#include "prefs/SendPrefC.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The file is opened just to learn whether it can be, and closed again; the caller gets an answer,
// not a descriptor.
bool ResourceFileMergeable(const StringC& path)
{
    int fd = OpenRegularFile(path.data, O_RDONLY);
    if (fd >= 0) {
        close(fd);
        return true;
    }
    if (errno != ENOENT) {
        StringC text = "Your resource file " + path + " is not read:\n" + SystemErrorText(errno);
        vekApp->PopupMessage(text.data, XmDIALOG_ERROR);
    }
    return false;
}

// O_EXCL makes the test for an existing file and the creation one step, so two starts cannot both
// get true.
bool CreateResourceFile(const StringC& path)
{
    int fd = open(path.data, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    close(fd);
    Trace(1, "Created resource file %s", path.data);
    return true;
}

void MailWelcome(const StringC& userId)
{
    const char* welcome = std::getenv("QRVWELCOME");
    if (!welcome || !*welcome)
        return;
    const StringC& mailer = MailPrefs().ExpandedSendmailCmd();
    DeliverFile(welcome, userId.data, mailer.data, DeliveryMode::Background, false);
}

// Equal texts are not older: "2.0" against "2.1" gives true, "2.1" against "2.1" false.
bool VersionIsOlder(const StringC& stored, const char* version)
{
    return std::strcmp(stored.data ? stored.data : "", version) < 0;
}

void ListAutoSaveFiles(StringListC& names)
{
    const SendPrefC& prefs = SendPrefs();
    const StringC& dir = prefs.ExpandedAutoSaveDir();
    if (dir.length == 0)
        return;
    DIR* stream = opendir(dir.data);
    if (!stream) {
        // Kept at once, since the calls that follow may change errno.
        int error = errno;
        if (prefs.composeAutoSave && error != ENOENT && vekApp) {
            StringC text = StringC("I could not read your composition auto-save directory:\n") +
                           dir + "\n" + SystemErrorText(error);
            vekApp->PopupMessage(text.data, XmDIALOG_ERROR);
        }
        return;
    }
    // Only the auto-saver's own files: the directory may be set to one that
    // holds folders or the home directory, whose entries a Discard would
    // delete.  Tested relative to the open directory, links not followed.
    int dirFd = dirfd(stream);
    while (const dirent* entry = readdir(stream)) {
        // "comp.12" passes and "compost" does not. The names are added without their directory, so
        // users of the list must join it on again.
        if (std::strncmp(entry->d_name, "comp.", 5) != 0)
            continue;
        struct stat status;
        if (fstatat(dirFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode))
            names.Add(entry->d_name);
    }
    closedir(stream);
}
