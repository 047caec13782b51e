/*
 * Tests WorkFolder, NewWorkFile, RemoveLeftoverWork and SetWorkFolderNaming against the real work
 * root. A folder there may have a sibling ".lock" file; the cleanup test makes such folders with
 * the lock absent, closed or held open, and expects only a held lock to keep its folder. The last
 * test swaps in a naming function that gives no name, and counts this process's folders in the
 * root before and after to show the folder is made once even so.
 */
#include <doctest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "support/temp_folder.h"
#include "sys/paths.h"
#include "sys/work_folder.h"

TEST_CASE("the work folder gives out names that are new, of one length, inside it")
{
    const std::string folder = WorkFolder();
    REQUIRE(!folder.empty());
    // A second call gives the same folder, and it lies under WorkRoot.
    CHECK(WorkFolder() == folder);
    CHECK(folder.compare(0, WorkRoot().size(), WorkRoot()) == 0);
    CHECK((GetFileAttributesA(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0);
    std::set<std::string> names;
    const std::string first = NewWorkFile();
    // Twenty calls give twenty distinct names, each as long as the first and each directly inside
    // the folder.
    for (int i = 0; i < 20; ++i) {
        const std::string name = NewWorkFile();
        CHECK(name.size() == first.size());
        CHECK(name.compare(0, folder.size() + 1, folder + "\\") == 0);
        names.insert(name);
    }
    CHECK(names.size() == 20);
}

TEST_CASE("a start removes the folders of ended tools, never one whose lock is held")
{
    const std::string root = WorkRoot();
    REQUIRE(!root.empty());
    // The result is ignored, since the root may already exist.
    CreateDirectoryA(root.c_str(), NULL);
    struct Case {
        const char* name;
        bool lockFile;  // the lock is there
        bool held;      // and open: its tool, or a pdftk it started, runs
        bool kept;
    } cases[] = {
        {"a tool that ended: its lock went with it", false, false, false},
        {"a lock left behind but not held", true, false, false},
        {"a running tool's", true, true, true},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        // A name from the process id keeps the folder apart from other runs; each case removes it
        // at its end, so the next case's REQUIRE can make it again.
        const std::string folder = root + "\\test-" + std::to_string(GetCurrentProcessId());
        REQUIRE(CreateDirectoryA(folder.c_str(), NULL));
        MakeFileAnyLength(folder + "\\00000001.pdf");
        HANDLE lock = INVALID_HANDLE_VALUE;
        if (c.lockFile) {
            // Share mode 0 keeps the lock exclusive while the handle stays open, standing for a
            // tool that still runs.
            lock = CreateFileA((folder + ".lock").c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
            REQUIRE(lock != INVALID_HANDLE_VALUE);
            if (!c.held) {
                CloseHandle(lock);
                lock = INVALID_HANDLE_VALUE;
            }
        }
        RemoveLeftoverWork();
        CHECK((GetFileAttributesA((folder + "\\00000001.pdf").c_str()) != INVALID_FILE_ATTRIBUTES) == c.kept);
        CHECK((GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES) == c.kept);
        // This test's own work folder is held by the test program itself.
        CHECK(GetFileAttributesA(WorkFolder().c_str()) != INVALID_FILE_ATTRIBUTES);
        if (lock != INVALID_HANDLE_VALUE)
            CloseHandle(lock);
        // The lock and the folder are removed whether or not the cleanup kept them.
        DeleteFileA((folder + ".lock").c_str());
        RemoveTree(folder);
    }
}

namespace {

// The folders in the work root that this process made.
int OwnWorkFolders()
{
    char prefix[16];
    // The process id in hex; a folder counts where its name is that text alone or begins with it
    // and a '-'.
    std::snprintf(prefix, sizeof(prefix), "%lx", GetCurrentProcessId());
    int count = 0;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((WorkRoot() + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do {
        const std::string name = entry.cFileName;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            (name == prefix || name.compare(0, std::strlen(prefix) + 1, std::string(prefix) + "-") == 0))
            ++count;
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return count;
}

// No name that the ANSI calls take: a temporary folder whose name the code
// page cannot spell, on a volume without 8.3 names.
Text Unnamed(const Text&)
{
    // An empty Text stands for no name, so WorkFolder must fail to name its folder.
    return Text();
}

}  // namespace

TEST_CASE("the work folder is made once, also where it cannot be named")
{
    const int before = OwnWorkFolders();
    SetWorkFolderNaming(Unnamed);
    for (int i = 0; i < 3; ++i) {
        CHECK(WorkFolder() == "");
        CHECK(NewWorkFile() == "");
    }
    // The three tries above made exactly one folder among them, not one each.
    CHECK(OwnWorkFolders() == before + 1);
    // NULL brings back the default naming, after which the folder has a name again.
    SetWorkFolderNaming(NULL);
    CHECK(!WorkFolder().empty());
}
