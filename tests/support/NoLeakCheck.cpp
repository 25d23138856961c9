// Linked into sanitizer builds of the suites that open GL contexts: Mesa's driver keeps memory past
// its unload at exit, where no suppression can name it, so these suites skip the leak check (every
// other sanitizer check stays on).
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
