// Thread-sanitizer builds only (FOLDERTREK_SANITIZE_THREAD), compiled into every test program.
//
// Qt's own libraries are not built with the sanitizer: the locks and atomics with which they
// order their own memory (posted events, the thread pool's tasks, QtTest's watchdog) are
// invisible to it, so what they do through its interceptors would read as races. Those calls
// are left unchecked; our code, and what it hands to Qt, is checked whole. The tests' stalling
// drive does not link this: its threads are started inside libfuse, which the option would
// leave half-seen, and it is checked as it is.
extern "C" __attribute__((visibility("default"), used)) const char* __tsan_default_options() {
    return "ignore_noninstrumented_modules=1";
}
