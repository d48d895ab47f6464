// SPDX-License-Identifier: MIT
// A thread started before main, as an overlay, a screen recorder or a performance display
// preloaded into every program starts one (LD_PRELOAD). It only waits, for the life of the
// process, under the name "preloaded", by which a test sees that it runs.
#define _GNU_SOURCE
#include <pthread.h>
#include <unistd.h>

static void* waitForever(void* unused) {
    (void)unused;
    for (;;) pause();
    return NULL;
}

__attribute__((constructor)) static void startThread(void) {
    pthread_t thread;
    if (pthread_create(&thread, NULL, waitForever, NULL) != 0) return;
    pthread_setname_np(thread, "preloaded");
    pthread_detach(thread);
}
