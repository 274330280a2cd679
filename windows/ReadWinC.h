// The reading window: one message at a time, a title line with a push-pin,
// the header and body panes in a paned window, the File, Reply, Options and
// Help menus and a button bar.  A top-level window shows the folders'
// messages for the application; a nested window, owned by another reading
// window, shows one message/rfc822 part of that window's message and has a
// reduced menu set.  The widgets and menus are held by the private part,
// ReadWinP.
#ifndef QRV_WINDOWS_READWINC_H
#define QRV_WINDOWS_READWINC_H

#include "shell/VekMainWinC.h"

#include <memory>

class ButtonBarC;
class MsgC;
class ReadWinP;

class ReadWinC : public VekMainWinC {
public:
    // name is "readWin"; parent the application shell for a top-level
    // window, the owner's shell for a nested one.  The window starts hidden.
    ReadWinC(const char* name, Widget parent, ReadWinC* owner = nullptr);
    ~ReadWinC() override;

    // Shows the shell; a Save Recent menu older than the recent-folder list
    // is built again.
    void Show() override;

    // The push-pin, with its value-changed notification; nothing for a
    // window without one.
    void SetPushPin();
    void ClearPushPin();
    // A pinned window is never chosen for another message.
    bool IsPinned() const;

    // The title for the message of that number, or the no-message text.
    void UpdateTitle(int number);
    // Shows the message, or nothing for null.  A new message first ends
    // everything tied to the old one.
    void SetMessage(MsgC* message);
    // Fills the header pane again when a message is shown.
    void UpdateHeaders();

    bool Wrap() const;
    int BodyColumns() const;
    int BodyRows() const;
    int HeaderRows() const;
    int ViewType() const;
    // Pane sizes, wrapping and the view type, passed on to the text viewers
    // and nested windows of the body's part icons.
    void SetSize(int headerRows, int bodyRows, int bodyColumns);
    void SetWrap(bool on);
    void SetViewType(int type);
    // The quick-save cascade lists the current folder directory from now on.
    void UpdateQuickMenu();
    // Every menu item and button sensitive exactly when it can act.
    void UpdateMenus();

    MsgC* Msg() const { return msg; }
    // The message's body came whole when it was last shown.
    bool BodyRead() const;
    bool IsTopLevel() const { return topLevel; }
    ReadWinC* Owner() const { return owner; }
    ReadWinP* Contents() const { return contents.get(); }
    ButtonBarC* ButtonBar() const { return buttonBar.get(); }

private:
    friend class ReadWinP;

    std::unique_ptr<ReadWinP> contents;
    std::unique_ptr<ButtonBarC> buttonBar;
    MsgC* msg = nullptr;
    bool topLevel;
    ReadWinC* owner;
};

#endif
