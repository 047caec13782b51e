// Linked into a copy of the pdftk double: makes it import the companion DLL
// (tools/pdftk_companion.cpp), so that the system starts it only where it
// finds that DLL, and else ends it with 0xC0000135 before it runs.
extern "C" __declspec(dllimport) int CompanionPresent();

namespace {

struct ImportsCompanion {
    ImportsCompanion() { CompanionPresent(); }
} importsCompanion;

}  // namespace
