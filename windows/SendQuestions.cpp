/*
 * Asks the send path's questions through a table with one entry for each. AskSendQuestion has
 * SendQuestionDialog make or find the dialog, reads the text from its resources and waits in
 * AskQuery. The dialog was made with the address of its entry's answer, and AskQuery is given the
 * same one, so the two meet there; the table is static, which keeps that address good.
 */
#include "windows/SendQuestions.h"

#include "compose/RecipientsC.h"
#include "shell/ModalQuery.h"
#include "shell/Resources.h"
#include "toolkit/QueryDialog.h"

#include <Xm/MessageB.h>

namespace {

struct QuestionC {
    const char* name;
    const char* extraButton;
    Widget dialog;
    int answer;
};

// Indexed by SendQuestion, so the order must follow the enum: ConfirmAddr is 2 and finds
// "confirmAddrWin".
QuestionC questions[] = {
    {"nullBodyWin", nullptr, nullptr, QUERY_WAITING},
    {"nullSubjectWin", nullptr, nullptr, QUERY_WAITING},
    {"confirmAddrWin", nullptr, nullptr, QUERY_WAITING},
    {"confirmPlainWin", "mimePB", nullptr, QUERY_WAITING},
    {"confirmPlainTextWin", "enrichedPB", nullptr, QUERY_WAITING},
    {"confirm8BitWin", "mimePB", nullptr, QUERY_WAITING},
    {"confirmSplitWin", "mimePB", nullptr, QUERY_WAITING},
    {"sendAgainWin", nullptr, nullptr, QUERY_WAITING},
    {"leaveSendingWin", "leavePB", nullptr, QUERY_WAITING},
};

QuestionC& Question(SendQuestion question)
{
    return questions[static_cast<int>(question)];
}

}  // namespace

Widget SendQuestionDialog(SendQuestion question)
{
    QuestionC& q = Question(question);
    if (!q.dialog) {
        q.dialog = MakeQueryDialog(q.name, &q.answer, q.extraButton);
        XtUnmanageChild(XmMessageBoxGetChild(q.dialog, XmDIALOG_HELP_BUTTON));
    }
    return q.dialog;
}

int AskSendQuestion(SendQuestion question, Widget over, const char* address)
{
    Widget dialog = SendQuestionDialog(question);
    StringC text;
    // Only this text takes an address; a null one counts as empty.
    if (question == SendQuestion::ConfirmAddr)
        text = ConfirmAddressText(
            GetStringResource(dialog, "messageString", "Really send to $ADDR?"),
            address ? address : "");
    else
        text = GetStringResource(dialog, "messageString", "");
    return AskQuery(dialog, &Question(question).answer, text, over);
}
