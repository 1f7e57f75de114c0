#pragma once

#include <functional>

// Runs `work` on a thread of its own and returns when it has ended, throwing what it threw. While work that
// takes more than a moment runs, the calling thread goes on handling its events except the user's input:
// the window keeps painting, timers and the engine keep running, and nothing new is started meanwhile.
// Without an event loop (no application object) the work simply runs here.
void runInBackground(const std::function<void()> &work);

// Lowers the calling thread's scheduling priority a little (nice 10), so that on a busy machine the window's
// thread gets the processor first and keeps painting while this thread works.
void runBelowTheWindow();
