// Linked into the executables of the sanitizer build that use OpenCL (Sanitizers.cmake),
// in place of sanitizer_hooks.c's options.
//
// PoCL and LLVM are built without frame pointers: the frame-pointer unwinder stops at
// their first frame, and a leak of theirs is known only by its library's name, the same
// as a buffer of ours that PoCL allocated and we forgot. The slower unwinder reads their
// unwind tables, so an allocation's stack goes through PoCL's functions up to our own
// and suppressions can name what PoCL keeps (sanitizer_hooks.c). Ten frames: what PoCL
// keeps from a compile shows its function within six, and each frame costs time.
const char *__lsan_default_options(void) {
  return "print_suppressions=0:fast_unwind_on_malloc=0:malloc_context_size=10";
}
