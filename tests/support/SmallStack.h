// Running a piece of a test on a thread with a small stack: a parse that
// recurses once per element overflows it after a few thousand elements, so
// a long list shows the fault without a million of them.
#ifndef QRV_TESTS_SUPPORT_SMALLSTACK_H
#define QRV_TESTS_SUPPORT_SMALLSTACK_H

#include <pthread.h>
#include <functional>

// 256 KiB: ample for any non-recursive path, sanitizer frames included.
constexpr size_t kSmallStackBytes = 256 * 1024;

// Runs body on a new thread whose stack is stackBytes long and waits for it;
// false when the thread could not be started.
inline bool RunOnSmallStack(const std::function<void()>& body, size_t stackBytes = kSmallStackBytes)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread;
    auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    std::function<void()> copy = body;
    bool started = pthread_create(&thread, &attributes, run, &copy) == 0;
    pthread_attr_destroy(&attributes);
    if (started)
        pthread_join(thread, nullptr);
    return started;
}

#endif
