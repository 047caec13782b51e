// What the tool does with an exception that nothing catches: it ends at
// once, as a program built with Visual C++ does.
//
// libstdc++'s default handler first prints the exception's type, demangled,
// to standard error, which a window program does not have. For that it
// brings the whole C++ name demangler into the exe (about 50 KB, with the
// names of std::basic_ostream and std::basic_iostream among its tables).
// Giving the handler here keeps the library's one out of the link.
#include <cstdlib>

#if defined(__GLIBCXX__)
namespace __gnu_cxx {
void __verbose_terminate_handler()
{
    std::abort();
}
}  // namespace __gnu_cxx
#endif
