// Speed of taking messages' headers apart: header blocks into lines with
// decoded values, address lists and Date headers, as a folder scan does for
// every message.  Prints microseconds per message and messages per second
// (medians of three runs); then the scan of one body part's header block of
// 10,000 and of 100,000 lines, with the ratio (linear work gives about 10,
// a walk of the list for each line about 100).  Asserts nothing.
#include "content/AddressC.h"
#include "content/HeaderC.h"
#include "content/MailDate.h"
#include "content/MsgPartC.h"
#include "foundation/TempFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int MESSAGES = 100000;
constexpr int RUNS = 3;

const char headerBlock[] = "Return-Path: <owner-list@lists.example.org>\n"
                           "Received: from relay.example.org (relay.example.org [192.0.2.7])\n"
                           "\tby mail.example.com with ESMTP id x1y2z3 for <kim@example.com>;\n"
                           "\tTue, 15 Dec 2026 04:31:02 +0100\n"
                           "From: =?iso-8859-1?Q?J=F6rg_M=FCller?= <joerg@example.org>\n"
                           "To: Kim <kim@example.com>, \"Doe, Jane\" <jane@example.net>,\n"
                           " list@lists.example.org (The List)\n"
                           "Subject: Re: Re: =?utf-8?B?w5xiZXIgZGllIFNpdHp1bmc=?=\n"
                           "Date: Tue, 15 Dec 2026 04:31:02 +0100 (CET)\n"
                           "Message-Id: <20261215043102.12345@example.org>\n"
                           "Mime-Version: 1.0\n"
                           "Content-Type: text/plain; charset=iso-8859-1\n"
                           "Content-Transfer-Encoding: quoted-printable\n";

double Seconds(const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < RUNS; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[RUNS / 2];
}

void Print(const char* what, double seconds)
{
    std::printf("%-34s %8.2f us/message %10.0f messages/s\n", what, seconds * 1e6 / MESSAGES,
                MESSAGES / seconds);
}

// The median seconds of scanning a part whose header block has lines lines.
double HeaderBlockSeconds(int lines)
{
    StringC path;
    FILE* file = OpenTempFile(path, "bench.");
    if (!file)
        return 0;
    for (int i = 0; i < lines; i++)
        std::fprintf(file, "X-Line: %d\n", i);
    std::fputs("Content-Type: text/plain\n\nbody\n", file);
    std::fclose(file);
    double seconds = Seconds([&] {
        MsgPartC root;
        root.messageFile = path;
        root.ScanHeaders();
    });
    unlink(path.data);
    return seconds;
}

}  // namespace

int main()
{
    unsigned sink = 0;
    Print("header block into lines", Seconds([&] {
              for (int i = 0; i < MESSAGES; i++) {
                  HeaderC* lines = ParseHeaders(headerBlock);
                  sink += lines->raw.length;
                  delete lines;
              }
          }));

    const char* to = "Kim <kim@example.com>, \"Doe, Jane\" <jane@example.net>, "
                     "list@lists.example.org (The List)";
    Print("To list of three addresses", Seconds([&] {
              for (int i = 0; i < MESSAGES; i++) {
                  AddressC list(to);
                  sink += list.address.length;
              }
          }));

    DateNowC now = {1765769462, -60};
    Print("Date header", Seconds([&] {
              for (int i = 0; i < MESSAGES; i++)
                  sink += static_cast<unsigned>(
                      ParseDate("Tue, 15 Dec 2026 04:31:02 +0100 (CET)", &now));
          }));

    double small = HeaderBlockSeconds(10000);
    double large = HeaderBlockSeconds(100000);
    std::printf("%-34s %8.2f ms %8.2f ms   ratio %5.1f\n", "header block of 10,000/100,000 lines",
                small * 1e3, large * 1e3, small > 0 ? large / small : 0.0);
    return sink == 0;
}
