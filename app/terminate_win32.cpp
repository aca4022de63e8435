// What an exception that nothing catches says before the program aborts:
// its what() on standard error. It stands in for the C++ runtime's own
// handler, which names the exception's type through the runtime's
// demangler; left out, the demangler keeps about 50 KB out of KAVEL.exe.
// Linked into each program itself, so that the runtime's handler is never
// pulled from the library.
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  static bool terminating = false;
  if (!terminating) {
    terminating = true;
    if (std::exception_ptr thrown = std::current_exception()) {
      try {
        std::rethrow_exception(thrown);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "terminate called after an exception: %s\n", e.what());
      } catch (...) {
        std::fputs("terminate called after an exception\n", stderr);
      }
    } else {
      std::fputs("terminate called without an active exception\n", stderr);
    }
  }
  std::abort();
}

}  // namespace __gnu_cxx
