// How the Windows program ends on an exception that nothing catches (no
// memory left, say): at once, as std::abort ends it. The C++ library's own
// handler would first print the exception's type, and for that brings in a
// demangler of C++ names: a sixth of the 32-bit program, which must fit on
// a 720 KB floppy disk beside the images it carries.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
