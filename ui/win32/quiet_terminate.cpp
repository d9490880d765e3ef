// What std::terminate calls by default. The library's own prints the
// exception's demangled type to the standard error stream, which a window
// program has none of; linking it would add the name demangler, a tenth of
// the program. This one ends the program at once, just as quietly.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
