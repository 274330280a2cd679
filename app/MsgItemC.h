// The row of one message in the message list (and in the undelete
// dialog's list): an item of the view box bound to its message, with the
// seven column texts, the status letters and status picture, and the links
// that chain the rows of one conversation thread.  The message owns its
// row and deletes it when it goes; the folder's threading links the rows.
// The texts are made from the message when first asked for (a folder's
// rows are made by the thousand, and only the rows drawn need them kept);
// the measuring of a row not drawn makes them for the moment only.
#ifndef QRV_APP_MSGITEMC_H
#define QRV_APP_MSGITEMC_H

#include "toolkit/VItemC.h"

#include "foundation/StringC.h"

#include <cstdint>
#include <memory>

class AddressC;
class MsgC;
class StringC;

class MsgItemC : public VItemC {
public:
    // Binds the message (never null) and takes its status picture; the
    // texts wait for their first use.
    explicit MsgItemC(MsgC* message);
    // Joins the rows before and after this one in its thread chain.
    ~MsgItemC() override;

    // Lets all seven column texts go, to be made anew from the message
    // when next asked for, and tells the views they changed.
    void LoadFields();
    // Recomputes the status letters, the status picture and the number
    // column (of texts not yet made, tells the views they changed);
    // nothing once the program has begun its orderly exit.
    void UpdateStatus();
    // The texts as they are made, kept only when made already.
    void UseFieldTexts(const FieldTextsUseT& use) const override;

    MsgC* Msg() const { return msg; }
    MsgItemC* PrevInThread() const { return prevInThread; }
    MsgItemC* NextInThread() const { return nextInThread; }
    // Makes this row the next in the thread after previous.
    void LinkAfter(MsgItemC* previous);

    bool IsViewed() const;
    bool IsDeleted() const;
    bool IsFiltered() const;
    bool IsForwarded() const;
    bool IsMime() const;
    bool IsNew() const;
    bool IsPartial() const;
    bool IsPrinted() const;
    bool IsRead() const;
    bool IsReplied() const;
    bool IsResent() const;
    bool IsSaved() const;
    bool IsUnread() const;

    // Each sets (or clears) its bit through the message, which applies its
    // own rules and rewrites its index line; nothing when already so.
    void SetDeleted();
    void SetFiltered();
    void SetForwarded();
    void SetNew();
    void SetPrinted();
    void SetRead();
    void SetReplied();
    void SetResent();
    void SetSaved();
    void SetViewed();
    void ClearDeleted();
    void ClearFiltered();
    void ClearForwarded();
    void ClearNew();
    void ClearPrinted();
    void ClearRead();
    void ClearReplied();
    void ClearResent();
    void ClearSaved();
    void ClearViewed();

    // The sender column's text: "Unknown" without a From address; for mail
    // from one of the user's own addresses with a To list, "TO " and the
    // first recipient; else the From name, or the address without one.
    static void SenderText(MsgC* message, StringC& out);
    // The date column's text: the date in the format of the column
    // preferences, else the Date header's text, else "[No date]".
    static void DateText(MsgC* message, StringC& out);
    // An address's display name when it has one, else the address proper.
    static void AddressText(const AddressC* address, StringC& out);
    // The AddressText of the message's From (or To) list, which sorting by
    // sender (or TO) compares; null when the list has no address.  Made on
    // first use and kept until the texts are loaded again: a sort compares
    // each row many times.
    enum class SortAddress { From, To };
    const StringC* AddressSortText(SortAddress which);

private:
    MsgC* msg;
    MsgItemC* prevInThread = nullptr;
    MsgItemC* nextInThread = nullptr;
    // Made when a sort first asks: most rows are never sorted by address.
    struct SortTextsC {
        std::unique_ptr<StringC> sender;
        std::unique_ptr<StringC> to;
    };
    std::unique_ptr<SortTextsC> sortTexts;

    void MakeFields() override;
    void SetBit(uint32_t bit);
    void ClearBit(uint32_t bit);
};

// The first row of the row's thread chain.
MsgItemC* ThreadHead(MsgItemC* row);
// The thread's representative: the earliest (latest) dated message of the
// chain's rows that are not deleted, the earlier row on equal dates; the
// first row's message when every row is deleted.  Every row of a chain
// has the same one, so a thread never splits.
MsgC* OldestInThread(MsgItemC* row);
MsgC* NewestInThread(MsgItemC* row);
// Over the rows of the chain that are not deleted.
bool ThreadHasNew(MsgItemC* row);
bool ThreadHasUnread(MsgItemC* row);
long ThreadLines(MsgItemC* row);
long ThreadBytes(MsgItemC* row);

#endif
