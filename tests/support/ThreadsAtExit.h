#pragma once
// The leak check of the sanitizer build runs as the process exits: its tracer stops every
// thread with ptrace to read its registers and stack. A thread that starts or ends meanwhile
// can crash the tracer ("Tracer caught signal 11 ... LeakSanitizer has encountered a fatal
// error"), and the test fails after all its functions have passed.
//
// Threads that may still end then: Qt's own (the network's bearer thread, a thread pool's),
// which Qt waits for until their work is done, not until the system thread is gone; and
// GLib's thread-pool threads (GStreamer's streaming threads), which GLib keeps parked after
// a pipeline stops and ends after an idle time.

namespace NelvoTest {

// Has the process end GLib's parked pool threads, and waits until every other thread is
// gone or asleep and not running (bounded against a hang only), as the last thing before
// the leak check. Registered once, before the application object exists.
void settleThreadsAtExit();

} // namespace NelvoTest
