// The frames an attachment icon shows while its description or contents
// are edited: named by the composition window's resource editPixmaps, read
// once for the program in the colours of the first icon that needs them,
// and shared by every composition window.
#include "windows/SendWinP.h"

#include "content/MailText.h"
#include "foundation/StringListC.h"
#include "shell/Resources.h"
#include "shell/VekAppC.h"
#include "toolkit/PixmapListC.h"
#include "windows/SendIconC.h"
#include "windows/SendWinC.h"

#include <memory>
#include <vector>

namespace {

struct EditFramesC {
    std::vector<std::unique_ptr<PixmapC>> store;
    PixmapListC list;
};

EditFramesC& TheEditFrames()
{
    static EditFramesC frames;
    return frames;
}

}  // namespace

// A file that fails to load keeps its place in the cycle, showing nothing.
PixmapListC* SendWinP::LoadEditPixmaps(SendIconC* icon)
{
    EditFramesC& frames = TheEditFrames();
    if (frames.list.Size() > 0 || !vekApp || !vekApp->displayOpen)
        return &frames.list;
    StringListC names;
    ExtractList(GetStringResource(window->Shell(), "editPixmaps", "edit-0.xbm"), names, " \t\n,");
    for (unsigned i = 0; i < names.Size(); ++i) {
        frames.store.push_back(icon->LoadFrame(names[i]->data));
        frames.list.Append(frames.store.back().get());
    }
    return &frames.list;
}
