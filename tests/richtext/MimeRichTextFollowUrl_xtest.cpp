// Follow-url on the screen: a Ctrl-click on a recognised URL runs the
// browser command with the URL as one argument, inside a selection it
// opens the selected text, and on an x-link run the link callbacks get
// the link text.
// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "tests/support/RichTextHost.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDirTest.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

class MimeRichTextFollowUrl : public TempDirTest {
protected:
    MimeRichTextFollowUrl() : TempDirTest("followurl") {}

    void SetUp() override
    {
        TempDirTest::SetUp();
        RichTextHost::AddResources({"*timerOk: False", "*rowCount: 4", "*columnCount: 50"});
        recorder = Write(
            "rec", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n");
        chmod(recorder.c_str(), 0755);
        setenv("SHELL", "/bin/sh", 1);
    }

    // Ctrl-clicks the character at offset of run index on the first line.
    static void FollowAt(MimeRichTextC* w, int run, int offset)
    {
        RichScreenP* p = w->priv;
        ScreenPosC at(p->softLines, TextPosC(p->firstLine, run, offset));
        XEvent e = {};
        e.xbutton.type = ButtonPress;
        e.xbutton.display = RichTextHost::GetDisplay();
        e.xbutton.window = XtWindow(w->TextArea());
        e.xbutton.x = at.x - p->scrollX + 2;
        e.xbutton.y = at.softLine->y - p->scrollY + 2;
        e.xbutton.state = ControlMask;
        XtCallActionProc(w->TextArea(), "MimeRichTextC-follow-url", &e, nullptr, 0);
    }

    std::string Recorded()
    {
        std::string out = recorder + ".out";
        StepUntil([&] { return access(out.c_str(), F_OK) == 0; }, [] { usleep(10000); });
        std::string text = Read(out);
        unlink(out.c_str());
        return text;
    }

    std::string recorder;
};

TEST_F(MimeRichTextFollowUrl, UrlRunAndSelectionGoToTheBrowser)
{
    RichTextHost host("urls");
    host.widget->SetEditable(false);
    const char* url = "http://a.example/it's;$x`y`|z&w\\q";
    host.widget->SetString((std::string("see ") + url + " now").c_str());
    host.widget->SetWebBrowserCommand((recorder + " '%s'").c_str());
    host.Show();
    RichScreenP* p = host.widget->priv;
    ASSERT_GE(p->firstLine->runs.Count(), 2);
    FollowAt(host.widget, 1, 3);
    EXPECT_EQ(Recorded(), url);

    // A click inside the selection opens the selected text.
    host.widget->SetSelection(TextPosC(p->firstLine, 1, 0), TextPosC(p->firstLine, 1, 8));
    FollowAt(host.widget, 1, 3);
    EXPECT_EQ(Recorded(), "http://a");
}

std::vector<std::string> links;

void RecordLink(void* call, void*)
{
    links.push_back(static_cast<StringC*>(call)->data);
}

TEST_F(MimeRichTextFollowUrl, XLinkRunCallsTheLinkCallbacks)
{
    RichTextHost host("links");
    host.widget->SetTextType(RichTextType::Enriched);
    host.widget->SetString("go <x-link><param>target-1</param>there</x-link>");
    host.widget->AddLinkCallback(RecordLink, nullptr);
    host.Show();
    links.clear();
    RichScreenP* p = host.widget->priv;
    int run = p->firstLine->LastIndex();
    while (run > 0 && p->firstLine->Run(run)->IsEmptyText())
        --run;
    FollowAt(host.widget, run, 2);
    EXPECT_EQ(links, std::vector<std::string>{"target-1"});
}

}  // namespace
