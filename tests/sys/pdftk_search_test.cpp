/*
 * Tests PdftkFolders, which turns the tool's folder, a PATH text and three Program Files values
 * into the ordered list of folders to search, and FindPdftkFolder, which searches the disk under
 * the real environment. The disk test builds a new TempFolder for each case, puts InstalledDouble
 * copies of pdftk.exe in chosen folders, sets PATH and the three Program Files variables with
 * ScopedVariable, and moves the current folder into the root so that relative PATH entries would
 * find a program. The last test checks that a folder whose Korean name has no spelling in the GBK
 * code page is still named in an ANSI path, by its short form.
 */
#include <doctest.h>

#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

#include "support/pdftk_double.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "sys/paths.h"
#include "sys/pdftk_search.h"

namespace {

// Only its address matters: cases compare a folder pointer with kTool to mean the tool's own
// folder, never a folder of the root.
const char kTool[] = "<the tool's folder>";

// A folder of the root with the folders above it, made where missing.
std::string MakeFolders(const TempFolder& root, const std::string& name)
{
    const std::string folder = root / name;
    // Folders above the named one are made too; ERROR_ALREADY_EXISTS counts as success since cases
    // name folders that exist already, such as "空", which each case makes first.
    const int made = SHCreateDirectoryExA(NULL, folder.c_str(), NULL);
    REQUIRE((made == ERROR_SUCCESS || made == ERROR_ALREADY_EXISTS));
    return folder;
}

}  // namespace

TEST_CASE("where pdftk.exe is looked for, in order")
{
    const std::wstring tool = L"D:\\下载\\Quorvane";
    // The cases show the rules: relative, empty and device paths are dropped, quotes and trailing
    // separators stripped, and a folder already listed is dropped whatever its case, even where it
    // is the tool's own.
    struct Case {
        const char* name;
        std::wstring path;
        std::vector<std::wstring> programFiles;
        std::vector<std::wstring> expected;  // after the tool's folder
    } cases[] = {
        {"the tool's folder alone", L"", {}, {}},
        {"PATH's folders in PATH's order", L"C:\\Windows\\system32;C:\\Windows;D:\\PDF 工具\\bin", {},
         {L"C:\\Windows\\system32", L"C:\\Windows", L"D:\\PDF 工具\\bin"}},
        {"empty and relative entries are never used",
         L";bin;.\\PDF 工具;..\\pdftk;\\pdftk;C:pdftk;;%PDFTK%\\bin; ;E:\\扫描\\pdftk", {},
         {L"E:\\扫描\\pdftk"}},
        {"quotes, blanks and trailing separators",
         L"\"D:\\PDF; 工具\\bin\"; E:\\pdftk\\ ;\"F:\\\";\t\"G:\\pdftk\"\t", {},
         {L"D:\\PDF; 工具\\bin", L"E:\\pdftk", L"F:", L"G:\\pdftk"}},
        {"each folder once, whatever its case and trailing separator, the tool's too",
         L"d:\\下载\\quorvane\\;E:\\PDFtk;e:\\pdftk\\;E:\\PDFtk", {}, {L"E:\\PDFtk"}},
        {"a network folder is taken, the device forms are not",
         L"\\\\nas\\扫描\\pdftk;\\\\?\\C:\\pdftk;\\\\.\\C:\\pdftk;\\\\", {}, {L"\\\\nas\\扫描\\pdftk"}},
        {"a name the code page cannot spell", L"E:\\한글 도구", {}, {L"E:\\한글 도구"}},
        // A 32-bit tool on 64-bit Windows: %ProgramFiles% is the (x86)
        // folder, %ProgramW6432% the other; a 64-bit one sees the same
        // folder twice.
        {"PDFtk Server\\bin under each Program Files folder, after PATH", L"E:\\pdftk",
         {L"C:\\Program Files (x86)", L"C:\\Program Files (x86)", L"C:\\Program Files"},
         {L"E:\\pdftk", L"C:\\Program Files (x86)\\PDFtk Server\\bin", L"C:\\Program Files\\PDFtk Server\\bin"}},
        {"an unset or relative Program Files folder is left out", L"",
         {L"", L"Program Files", L"C:\\Program Files\\"}, {L"C:\\Program Files\\PDFtk Server\\bin"}},
        {"PDFtk Server\\bin on PATH keeps PATH's place", L"C:\\Program Files\\PDFtk Server\\bin\\;E:\\pdftk",
         {L"C:\\Program Files"}, {L"C:\\Program Files\\PDFtk Server\\bin", L"E:\\pdftk"}},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        std::vector<std::wstring> expected = {tool};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        // The tool's folder always comes first, so every expected list begins with it.
        const std::vector<std::wstring> folders = PdftkFolders(tool, c.path, c.programFiles);
        // The size is checked apart from the loop, so a list of the wrong length is reported and
        // its common part is still compared.
        CHECK(folders.size() == expected.size());
        for (size_t i = 0; i < folders.size() && i < expected.size(); ++i) {
            CAPTURE(i);
            // Outside the check: a wide text reads as nothing in the log.
            const bool same = folders[i] == expected[i];
            CHECK(same);
        }
    }
}

TEST_CASE("the first pdftk.exe on the disk: beside the tool, on PATH, under a Program Files folder")
{
    // Sets up RunDirectory, which the cases use for the tool's own folder.
    InitRunDirectory();
    struct Case {
        const char* name;
        std::vector<const char*> pdftkIn;  // folders of the root, or kTool
        const char* folderNamedPdftkIn;    // a folder of the root with a folder "pdftk.exe" in it, or NULL
        std::vector<const char*> path;     // PATH's entries, folders of the root; "=" before an entry as it is
        const char* programFiles[3];       // the folders of the root that the variables name, NULL: unset
        const char* found;                 // a folder of the root, or kTool; "" for none
    } cases[] = {
        {"beside the tool and on PATH: beside the tool", {kTool, "PDF 工具"}, NULL, {"PDF 工具"}, {}, kTool},
        {"the first folder of PATH that holds one", {"乙", "甲"}, NULL, {"空", "甲", "乙"}, {}, "甲"},
        {"a folder named pdftk.exe is no program", {"乙"}, "甲", {"甲", "乙"}, {}, "乙"},
        {"PATH before Program Files", {"程序\\PDFtk Server\\bin", "甲"}, NULL, {"甲"}, {"程序"}, "甲"},
        {"under %ProgramFiles%", {"程序\\PDFtk Server\\bin"}, NULL, {"空"}, {"程序", NULL, NULL},
         "程序\\PDFtk Server\\bin"},
        {"under %ProgramFiles(x86)%", {"程序 (x86)\\PDFtk Server\\bin"}, NULL, {}, {"程序", "程序 (x86)", "程序"},
         "程序 (x86)\\PDFtk Server\\bin"},
        {"under %ProgramW6432%", {"程序\\PDFtk Server\\bin"}, NULL, {}, {"程序 (x86)", "程序 (x86)", "程序"},
         "程序\\PDFtk Server\\bin"},
        {"a relative entry, though it names a pdftk.exe from the current folder", {"甲"}, NULL, {"=甲", "=.\\甲"},
         {}, ""},
        {"nowhere", {}, NULL, {"空"}, {"空", "空", "空"}, ""},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        TempFolder root;
        MakeFolders(root, "空");
        std::vector<std::unique_ptr<InstalledDouble>> installed;
        for (const char* folder : c.pdftkIn) {
            if (folder == kTool)
                installed.emplace_back(new InstalledDouble(RunDirectory() + "\\pdftk.exe"));
            else
                installed.emplace_back(new InstalledDouble(MakeFolders(root, folder) + "\\pdftk.exe"));
        }
        // A folder, not a file, named pdftk.exe, which the search must pass over.
        if (c.folderNamedPdftkIn != NULL)
            MakeFolders(root, c.folderNamedPdftkIn + std::string("\\pdftk.exe"));
        std::string path;
        for (const char* entry : c.path)
            path += (path.empty() ? "" : ";") + (entry[0] == '=' ? std::string(entry + 1) : root / entry);
        ScopedVariable pathVariable(L"PATH", ToWide(path).c_str());
        // The order matches programFiles in each case, so index 0 is %ProgramFiles%, 1
        // %ProgramFiles(x86)%, 2 %ProgramW6432%.
        const wchar_t* const variables[] = {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"};
        std::vector<std::unique_ptr<ScopedVariable>> programFiles;
        for (int i = 0; i < 3; ++i) {
            const std::wstring folder =
                c.programFiles[i] != NULL ? ToWide(MakeFolders(root, c.programFiles[i])) : std::wstring();
            // An empty folder passes NULL, which leaves the variable unset for the case.
            programFiles.emplace_back(new ScopedVariable(variables[i], folder.empty() ? NULL : folder.c_str()));
        }
        // With the current folder at the root, "甲" and ".\甲" would reach a real pdftk.exe, so an
        // empty result proves relative entries are not used.
        ScopedCurrentDirectory current(root.path());

        const std::string expected = c.found == kTool ? RunDirectory() : *c.found ? root / c.found : "";
        CHECK(FindPdftkFolder() == expected);
    }
}

TEST_CASE("a pdftk.exe in a folder whose name the code page cannot spell is named by the folder's short form")
{
    InitRunDirectory();
    TempFolder root;
    const std::wstring folder = ToWide(root.path()) + L"\\한글 도구";
    std::string spelled;
    // ToAnsi must fail here, proving the name truly has no GBK spelling and the test is not
    // passing through an ordinary path.
    REQUIRE_FALSE(ToAnsi(folder, spelled));
    REQUIRE(CreateDirectoryW(folder.c_str(), NULL));
    REQUIRE(CopyFileW(ToWide(TestProgramFolder() + "\\pdftk_double.exe").c_str(), (folder + L"\\pdftk.exe").c_str(),
                      FALSE));
    // PATH holds only this folder, so the program found can only be the copy made above.
    ScopedVariable path(L"PATH", folder.c_str());

    const std::string found = FindPdftkFolder();
    INFO(found);
    // A '?' would mean the name was spelled lossily rather than by its short form.
    CHECK(found.find('?') == std::string::npos);
    // Outside the check: its text is kept in GBK, which has no Hangul.
    const bool sameFolder = LongName(found) == L"한글 도구";
    CHECK(sameFolder);
    // The ANSI path returned must really open the copied pdftk.exe.
    CHECK(GetFileAttributesA((found + "\\pdftk.exe").c_str()) != INVALID_FILE_ATTRIBUTES);
}
