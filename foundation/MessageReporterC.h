// How code below the windows (content, mail store, coders) shows the user an
// error, warning or notice without knowing whether a display exists.
//
// The application object installs a reporter that pops up its message
// dialog; until one is installed, and in headless programs and tests,
// reports go to the error stream, one per line.  Tests install their own
// reporter to capture what would have been shown.
#ifndef QRV_FOUNDATION_MESSAGEREPORTERC_H
#define QRV_FOUNDATION_MESSAGEREPORTERC_H

// Message dialog types (the same numbers as the widget set's dialog types).
enum MessageTypeT {
    ERROR_MESSAGE = 1,
    INFORMATION_MESSAGE = 2,
    PLAIN_MESSAGE = 3,
    QUESTION_MESSAGE = 4,
    WARNING_MESSAGE = 5
};

class MessageReporterC {
public:
    virtual ~MessageReporterC() = default;

    // Shows text to the user and returns once it has been seen.
    // widget is the window to show it over (a toolkit Widget), or null.
    virtual void Report(const char* text, int type, void* widget) = 0;
};

// Installs reporter (null restores the error stream); returns the previous one.
MessageReporterC* SetMessageReporter(MessageReporterC* reporter);
MessageReporterC* CurrentMessageReporter();

// Sends text to the installed reporter, or to the error stream.
void ReportMessage(const char* text, int type, void* widget = nullptr);

#endif
