// The generated folder of the folder benchmarks: realistic messages of
// mixed size, written in order to a "From "-separated file.
#ifndef QRV_BENCH_GENERATEDFOLDER_H
#define QRV_BENCH_GENERATEDFOLDER_H

#include <cstdio>
#include <random>
#include <string>

// One message of the generated folder: realistic headers with a unique
// Message-Id, a body of mixed size, every tenth with a base64 attachment.
inline std::string MakeMessage(long n, std::mt19937& random)
{
    static const char* const names[] = {"alice", "bob", "carol", "dave", "erin", "frank", "grace"};
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    // Each message takes three draws in a fixed order: the sender, part of the Message-Id, then
    // the size. Adding or moving a draw changes the messages that follow for the same seed.
    std::string from = names[random() % 7];
    std::string day = days[n % 7];
    char date[64];
    // Each field is worked out from n and stays in range: n = 100 gives "Wed Jan 17 04:40:01
    // 2026". The day never passes 28, and the weekday only cycles with n.
    std::snprintf(date, sizeof date, "%s Jan %2ld %02ld:%02ld:%02ld 2026", day.c_str(), n % 28 + 1,
                  n % 24, n % 60, (n / 60) % 60);
    std::string text = "From " + from + "@example.org " + date + "\n";
    text += "Return-Path: <" + from + "@example.org>\n";
    text += "Received: from mail.example.org (mail.example.org [192.0.2.7])\n\tby mx.example.net "
            "with ESMTPS id " +
            std::to_string(n * 7919) + "\n\tfor <user@example.net>; " + date + "\n";
    text += "From: " + from + " <" + from + "@example.org>\n";
    text += "To: user@example.net\n";
    // The number repeats after 5000 messages, so 3 and 5003 share it; every n divisible by 3 gets
    // the follow-up ending.
    text += "Subject: report number " + std::to_string(n % 5000) +
            (n % 3 ? "" : " (Re: follow-up)") + "\n";
    text += "Date: " + std::string(date) + " +0000\n";
    text += "Message-Id: <" + std::to_string(n) + "." + std::to_string(random()) +
            "@example.org>\n";
    text += "MIME-Version: 1.0\n";
    // Sizes from half a kilobyte to some 40 KiB, about 10 KiB on average.
    size_t size = 512 + random() % 19000;
    std::string line = "The quick brown fox jumps over the lazy dog, line of message " +
                       std::to_string(n) + ".\n";
    if (n % 10 == 0) {
        text += "Content-Type: multipart/mixed; boundary=\"b" + std::to_string(n) + "\"\n\n";
        text += "--b" + std::to_string(n) + "\nContent-Type: text/plain\n\n";
        // The text part gets half the drawn size and the attachment all of it, each rounded up to
        // whole lines: a size of 1000 makes 13 base64 lines of 77 bytes.
        for (size_t b = 0; b < size / 2; b += line.size())
            text += line;
        text += "--b" + std::to_string(n) +
                "\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n\n";
        // 76 is a multiple of 4, so each line decodes by itself without padding.
        std::string base64(76, 'Q');
        base64 += "\n";
        for (size_t b = 0; b < size; b += base64.size())
            text += base64;
        text += "--b" + std::to_string(n) + "--\n";
    } else {
        text += "Content-Type: text/plain; charset=us-ascii\n\n";
        for (size_t b = 0; b < size; b += line.size())
            text += line;
    }
    // The empty line at the end sets the next message's "From " line apart from this body.
    return text + "\n";
}

// A first of 0 starts the file anew and any other value appends, so a folder can grow in steps:
// (0, 1000) and then (1000, 500) leave messages 0 to 1499.
inline bool Generate(const std::string& file, long first, long count)
{
    FILE* out = std::fopen(file.c_str(), first == 0 ? "w" : "a");
    if (!out)
        return false;
    // The seed depends only on first, so the same calls give the same bytes, but a folder written
    // in two steps differs from one written in a single call.
    std::mt19937 random(static_cast<unsigned>(first + 1));
    for (long n = first; n < first + count; ++n) {
        std::string message = MakeMessage(n, random);
        if (std::fwrite(message.data(), 1, message.size(), out) != message.size())
            break;
    }
    return std::fclose(out) == 0;
}

#endif
