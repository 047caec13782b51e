/*
 * Reads the built executables themselves. Their PE headers are checked for address randomisation,
 * no-execute data and relocations, and shipped builds also for having no debug symbols or
 * sections. Their embedded manifest is read as an activation context to check the DPI settings and
 * the list of supported systems. Executables() picks which files are checked from the build's
 * pointer width and an optional define, and each test loops over them with INFO naming the file.
 */
#include <doctest.h>

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

// What the tests read from an executable's PE headers.
struct PeImage {
    // Stays false unless every header and section read succeeded; the tests REQUIRE it before the
    // other checks.
    bool valid = false;
    WORD machine = 0;
    WORD characteristics = 0;
    WORD dllCharacteristics = 0;
    DWORD symbolTable = 0, symbols = 0;
    DWORD relocationsSize = 0;
    std::vector<std::string> sections;
};

// Copies a T from the file's bytes, refusing reads past the end; offset is compared first, so the
// subtraction never wraps. With 100 bytes, offset 98 and a 4-byte T, 2 < 4 gives false.
template <typename T>
bool ReadAt(const std::vector<char>& file, size_t offset, T& value)
{
    if (offset > file.size() || file.size() - offset < sizeof(T))
        return false;
    std::memcpy(&value, file.data() + offset, sizeof(T));
    return true;
}

PeImage ReadPe(const std::string& path)
{
    PeImage image;
    std::ifstream in(path.c_str(), std::ios::binary);
    // A file that cannot be opened gives an empty vector, so the first ReadAt fails and the image
    // stays invalid.
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    IMAGE_DOS_HEADER dos;
    DWORD signature = 0;
    IMAGE_FILE_HEADER header;
    // Follows e_lfanew to the NT signature and to the file header four bytes after it; a negative
    // offset is rejected before it is cast to size_t.
    if (!ReadAt(file, 0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0 ||
        !ReadAt(file, static_cast<size_t>(dos.e_lfanew), signature) || signature != IMAGE_NT_SIGNATURE ||
        !ReadAt(file, static_cast<size_t>(dos.e_lfanew) + 4, header))
        return image;
    // The optional header follows the signature and file header, and its leading magic word
    // selects the 64-bit or 32-bit layout.
    const size_t optional = static_cast<size_t>(dos.e_lfanew) + 4 + sizeof(IMAGE_FILE_HEADER);
    WORD magic = 0;
    if (!ReadAt(file, optional, magic))
        return image;
    if (magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
        IMAGE_OPTIONAL_HEADER64 headers;
        if (!ReadAt(file, optional, headers))
            return image;
        image.dllCharacteristics = headers.DllCharacteristics;
        image.relocationsSize = headers.DataDirectory[IMAGE_DIRECTORY_ENTRY_BASERELOC].Size;
    } else if (magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
        IMAGE_OPTIONAL_HEADER32 headers;
        if (!ReadAt(file, optional, headers))
            return image;
        image.dllCharacteristics = headers.DllCharacteristics;
        image.relocationsSize = headers.DataDirectory[IMAGE_DIRECTORY_ENTRY_BASERELOC].Size;
    } else {
        return image;
    }
    image.machine = header.Machine;
    image.characteristics = header.Characteristics;
    image.symbolTable = header.PointerToSymbolTable;
    image.symbols = header.NumberOfSymbols;
    // Section headers are found at the optional header size the file records, not at the size of
    // the struct read above.
    for (WORD i = 0; i < header.NumberOfSections; ++i) {
        IMAGE_SECTION_HEADER section;
        if (!ReadAt(file, optional + header.SizeOfOptionalHeader + i * sizeof(IMAGE_SECTION_HEADER), section))
            return image;
        // An 8-byte name fills its field with no terminating null, so strnlen caps the length at
        // 8.
        image.sections.push_back(std::string(reinterpret_cast<const char*>(section.Name),
                                             strnlen(reinterpret_cast<const char*>(section.Name), 8)));
    }
    image.valid = true;
    return image;
}

struct Executable {
    const char* name;
    std::string path;
    WORD machine;
    bool shipped;  // the release that users get
};

// The 64-bit test build is checked only for its own machine type. The 32-bit build, plus a
// separate 32-bit release when QUORVANE_RELEASE32_FROM_TESTS names one relative to the test
// folder, are checked as shipped.
std::vector<Executable> Executables()
{
    std::vector<Executable> executables;
#if defined(_WIN64)
    executables.push_back({"the 64-bit build of the tests", TestProgramFolder() + "\\quorvane.exe",
                           IMAGE_FILE_MACHINE_AMD64, false});
#else
    // The 32-bit build of the tests is the build that users get.
    executables.push_back({"the 32-bit release, under test", TestProgramFolder() + "\\quorvane.exe",
                           IMAGE_FILE_MACHINE_I386, true});
#endif
#ifdef QUORVANE_RELEASE32_FROM_TESTS
    executables.push_back({"the 32-bit release", TestProgramFolder() + "/" + QUORVANE_RELEASE32_FROM_TESTS,
                           IMAGE_FILE_MACHINE_I386, true});
#endif
    return executables;
}

}  // namespace

TEST_CASE("the executables are loaded at a random address, run no code from data, and ship without debug information")
{
    for (const Executable& exe : Executables()) {
        INFO(std::string(exe.name) << ": " << exe.path);
        const PeImage image = ReadPe(exe.path);
        REQUIRE(image.valid);
        CHECK(image.machine == exe.machine);
        CHECK((image.dllCharacteristics & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE) != 0);
        CHECK((image.dllCharacteristics & IMAGE_DLLCHARACTERISTICS_NX_COMPAT) != 0);
        // A random address needs the relocations to move the image there.
        CHECK((image.characteristics & IMAGE_FILE_RELOCS_STRIPPED) == 0);
        CHECK(image.relocationsSize > 0);
        if (exe.machine == IMAGE_FILE_MACHINE_AMD64)
            CHECK((image.dllCharacteristics & IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA) != 0);
        // Only shipped images must lack a COFF symbol table and debug sections.
        if (exe.shipped) {
            CHECK(image.symbolTable == 0);
            CHECK(image.symbols == 0);
            for (const std::string& section : image.sections) {
                INFO(section);
                // Long section names such as .debug_info are kept as "/n".
                CHECK(section.compare(0, 6, ".debug") != 0);
                CHECK(section.compare(0, 1, "/") != 0);
            }
        }
    }
}

namespace {

// The executable's manifest, read the way the system reads it: as an
// activation context.
struct ManifestContext {
    HANDLE handle = INVALID_HANDLE_VALUE;
    // Builds an activation context from the executable's manifest resource 1; on failure handle
    // stays INVALID_HANDLE_VALUE, and the destructor releases nothing.
    explicit ManifestContext(const std::string& exe)
    {
        ACTCTXA context = {};
        context.cbSize = sizeof(context);
        context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        context.lpSource = exe.c_str();
        context.lpResourceName = MAKEINTRESOURCEA(1);
        handle = CreateActCtxA(&context);
    }
    ~ManifestContext()
    {
        if (handle != INVALID_HANDLE_VALUE)
            ReleaseActCtx(handle);
    }
    // The setting's value, "" when the manifest has none.
    std::string Setting(const wchar_t* space, const wchar_t* name) const
    {
        wchar_t value[256] = L"";
        SIZE_T written = 0;
        // A failed query returns "error" and its code, so a failing CHECK shows why.
        if (!QueryActCtxSettingsW(0, handle, space, name, value, 256, &written))
            return "error " + std::to_string(GetLastError());
        char ansi[256] = "";
        // Converted to the ANSI code page for comparison with narrow literals; -1 carries the
        // terminating null across.
        WideCharToMultiByte(CP_ACP, 0, value, -1, ansi, sizeof(ansi), NULL, NULL);
        return ansi;
    }
};

// The answer to CompatibilityInformationInActivationContext as Windows 10
// and Wine give it; MinGW's header still lacks MaxVersionTested.
struct CompatibilityElement {
    GUID id;
    ACTCTX_COMPATIBILITY_ELEMENT_TYPE type;
    ULONGLONG maxVersionTested;
};
// Laid over the raw query buffer: a count followed by that many elements, the one-element array
// standing for a variable length.
struct CompatibilityInformation {
    DWORD count;
    CompatibilityElement elements[1];
};

std::string GuidText(const GUID& id)
{
    wchar_t text[64] = L"";
    StringFromGUID2(id, text, 64);
    char ansi[64] = "";
    WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof(ansi), NULL, NULL);
    return ansi;
}

}  // namespace

TEST_CASE("the manifest makes the tool per-monitor DPI aware and names Windows 7 to 11")
{
    for (const Executable& exe : Executables()) {
        INFO(std::string(exe.name) << ": " << exe.path);
        ManifestContext manifest(exe.path);
        REQUIRE(manifest.handle != INVALID_HANDLE_VALUE);
        // Per monitor, version 2 where there is one, else per monitor;
        // systems before Windows 10 1607 read the older setting.
        CHECK(manifest.Setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness") ==
              "PerMonitorV2, PerMonitor");
        CHECK(manifest.Setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware") == "true/pm");

        std::vector<char> buffer(4096);
        SIZE_T written = 0;
        const BOOL queried = QueryActCtxW(0, manifest.handle, NULL, CompatibilityInformationInActivationContext,
                                          buffer.data(), buffer.size(), &written);
        REQUIRE(queried);
        const CompatibilityInformation* compatibility =
            reinterpret_cast<const CompatibilityInformation*>(buffer.data());
        // Confirms the bytes written hold count elements before any is read: count 4 needs the
        // offset of elements plus four element sizes.
        REQUIRE(written >= offsetof(CompatibilityInformation, elements) +
                               compatibility->count * sizeof(CompatibilityElement));
        std::vector<std::string> systems;
        for (DWORD i = 0; i < compatibility->count; ++i) {
            // Only OS entries are kept; elements of other types are skipped.
            if (compatibility->elements[i].type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS)
                systems.push_back(GuidText(compatibility->elements[i].id));
        }
        CHECK(systems == std::vector<std::string>{
                             "{35138B9A-5D96-4FBD-8E2D-A2440225F93A}",  // Windows 7
                             "{4A2F28E3-53B9-4441-BA9C-D69D4A4A6E38}",  // Windows 8
                             "{1F676C76-80E1-4239-95BB-83D0F6D0DA78}",  // Windows 8.1
                             "{8E0F7A12-BFB3-4FE8-B9A5-48FD50A15A9A}",  // Windows 10 and 11
                         });
    }
}
