// Stands in for pdftk.exe in the tests: appends what it was started with to
// the log that PDFTK_DOUBLE_LOG names (else pdftk-calls.log beside itself),
// writes a small PDF file of one blank page per input at its last argument
// (the output of "cat output") and
// ends with the exit code that PDFTK_DOUBLE_EXIT gives (else 0).
//
// A file pdftk-double.txt in the folder of its first input changes that for
// the merges of that folder, one word a line:
//   exit N      end with N (decimal, or hex as 0xC0000135), writing nothing
//               (as pdftk does when it fails)
//   sleep MS    wait MS milliseconds before ending (a pdftk that takes a
//               while; nothing a test asserts may hang on it)
//   wait GATE   count itself in at the test's gate GATE (tests/support/gate.h)
//               and wait until the test opens it; a gate that cannot be
//               found, or stays shut for 5 minutes, ends it with 102 or 103
//               and says so on standard error
//   nowrite     write nothing
//   write       write the output file whatever the exit code (as pdftk 2.02
//               may on an internal error)
//   error TEXT  print TEXT on standard error; each such line in turn
//   fail NAME N end with N, writing nothing, only when the first input is
//               the file NAME of that folder (by its long name)
//   stamp       give the file it wrote the last-write time 2026-01-01
//               00:00:00 UTC (a whole 2 s), whenever it writes: every write
//               then reads alike, as two writes within one slot of a volume
//               that keeps times to 2 s do
// An input given by a relative name (.\name) is found from the double's
// current directory.
//
// One record per start, one line each:
//   module <its own path>
//   ids <its process id> <its thread id> <its creation time, in 100 ns>
//   times <when it began> <when it ended>, system time in 100 ns
//   cwd <its current directory>
//   line <the command line exactly as it came>
//   arg <each argument, split by the Windows rules>
//   end
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string Ansi(const wchar_t* wide)
{
    int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, NULL, 0, NULL, NULL);
    std::string text(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_ACP, 0, wide, -1, &text[0], n, NULL, NULL);
    return text;
}

std::string CurrentDirectory()
{
    char path[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, path);
    return path;
}

std::string ModulePath()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(NULL, path, MAX_PATH);
    return path;
}

std::string LogPath(const std::string& module)
{
    char log[MAX_PATH] = "";
    DWORD n = GetEnvironmentVariableA("PDFTK_DOUBLE_LOG", log, MAX_PATH);
    if (n > 0 && n < MAX_PATH)
        return log;
    return module.substr(0, module.rfind('\\') + 1) + "pdftk-calls.log";
}

unsigned long long Now()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

std::vector<std::wstring> Arguments()
{
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> list;
    for (int i = 0; args != NULL && i < count; ++i)
        list.push_back(args[i]);
    LocalFree(args);
    return list;
}

// What pdftk-double.txt beside the first input asks for.
struct Orders {
    int exitCode = 0;
    int sleepMs = 0;
    std::string gate;
    bool write = true;
    bool writeAnyway = false;
    bool stamp = false;
    std::string error;
};

Orders ReadOrders(const std::vector<std::wstring>& args)
{
    Orders orders;
    char code[16] = "";
    if (GetEnvironmentVariableA("PDFTK_DOUBLE_EXIT", code, sizeof(code)) > 0)
        orders.exitCode = std::atoi(code);
    if (args.size() < 2)
        return orders;
    wchar_t first[32768] = L"";
    if (GetFullPathNameW(args[1].c_str(), 32768, first, NULL) == 0)
        return orders;
    const std::wstring full = first;
    const std::wstring folder = full.substr(0, full.rfind(L'\\') + 1);
    std::ifstream file(Ansi((folder + L"pdftk-double.txt").c_str()));
    std::string word;
    while (file >> word) {
        if (word == "fail") {
            std::string name, failCode;
            file >> name >> failCode;
            wchar_t longPath[32768] = L"";
            const DWORD n = GetLongPathNameW(full.c_str(), longPath, 32768);
            const std::wstring longName = n > 0 && n < 32768 ? std::wstring(longPath) : std::wstring();
            const std::string firstName = Ansi(longName.substr(longName.rfind(L'\\') + 1).c_str());
            if (lstrcmpiA(firstName.c_str(), name.c_str()) == 0) {
                orders.exitCode = static_cast<int>(std::strtoul(failCode.c_str(), NULL, 0));
                orders.write = false;
            }
            continue;
        }
        if (word == "exit" && file >> word)
            orders.exitCode = static_cast<int>(std::strtoul(word.c_str(), NULL, 0));
        else if (word == "sleep")
            file >> orders.sleepMs;
        else if (word == "wait")
            file >> orders.gate;
        else if (word == "nowrite")
            orders.write = false;
        else if (word == "write")
            orders.writeAnyway = true;
        else if (word == "stamp")
            orders.stamp = true;
        else if (word == "error") {
            std::string line;
            std::getline(file >> std::ws, line);
            orders.error += line + "\n";
        }
    }
    return orders;
}

std::string Record(const std::string& module, const std::vector<std::wstring>& args,
                   unsigned long long began)
{
    FILETIME created = {}, unused[3];
    GetProcessTimes(GetCurrentProcess(), &created, &unused[0], &unused[1], &unused[2]);
    unsigned long long createdAt = (static_cast<unsigned long long>(created.dwHighDateTime) << 32) |
                                   created.dwLowDateTime;
    std::string record = "module " + module + "\n" + "ids " + std::to_string(GetCurrentProcessId()) +
                         " " + std::to_string(GetCurrentThreadId()) + " " + std::to_string(createdAt) +
                         "\n" + "times " + std::to_string(began) + " " + std::to_string(Now()) + "\n" +
                         "cwd " + CurrentDirectory() + "\n" + "line " + GetCommandLineA() + "\n";
    for (const std::wstring& arg : args)
        record += "arg " + Ansi(arg.c_str()) + "\n";
    return record + "end\n";
}

// Doubles started side by side share the log: each appends its record in
// one write, waiting while another holds the file.
bool Append(const std::string& log, const std::string& record)
{
    for (int attempt = 0; attempt < 500; ++attempt) {
        HANDLE file = CreateFileA(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, NULL);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            BOOL ok = WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, NULL);
            CloseHandle(file);
            return ok && written == record.size();
        }
        Sleep(10);
    }
    return false;
}

// A PDF file of one blank page per input, laid out as pdftk writes it (a
// classic cross-reference table), so that the tool can read its pages.
std::string PdfOfPages(size_t pages)
{
    std::string pdf = "%PDF-1.4\n% written by the pdftk test double\n";
    std::vector<size_t> offsets;
    auto add = [&pdf, &offsets](const std::string& body) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    std::string kids;
    for (size_t page = 0; page < pages; ++page)
        kids += std::to_string(page + 3) + " 0 R ";
    add("<< /Type /Catalog /Pages 2 0 R >>");
    add("<< /Type /Pages /Kids [ " + kids + "] /Count " + std::to_string(pages) + " >>");
    for (size_t page = 0; page < pages; ++page)
        add("<< /Type /Page /Parent 2 0 R /MediaBox [ 0 0 595 842 ] >>");
    const size_t table = pdf.size();
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof(entry), "%010lu 00000 n \n", static_cast<unsigned long>(offset));
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(table) + "\n%%EOF\n";
    return pdf;
}

// Gives the file the one fixed last-write time, once it is written and
// closed: a time set through the handle that wrote may be overwritten when
// that handle closes.
bool Stamp(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const SYSTEMTIME fixed = {2026, 1, 4, 1, 0, 0, 0, 0};  // Thursday 2026-01-01 00:00:00
    FILETIME time;
    const bool stamped = SystemTimeToFileTime(&fixed, &time) && SetFileTime(file, NULL, NULL, &time);
    CloseHandle(file);
    return stamped;
}

// A stamp that does not take fails the write, so that no test passes on it.
bool WriteOutput(const std::wstring& path, size_t inputs, bool stamp)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const std::string content = PdfOfPages(inputs);
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, NULL);
    CloseHandle(file);
    return !stamp || Stamp(path);
}

// Arrives at the test's gate and waits until it opens: 0, or the exit code
// that says why not.
int PassGate(const std::string& name)
{
    HANDLE open = OpenEventA(SYNCHRONIZE, FALSE, name.c_str());
    HANDLE arrived = OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, (name + "-arrived").c_str());
    int code = 0;
    if (open == NULL || arrived == NULL) {
        std::fprintf(stderr, "pdftk double: no gate %s\n", name.c_str());
        code = 102;
    } else {
        ReleaseSemaphore(arrived, 1, NULL);
        if (WaitForSingleObject(open, 300000) != WAIT_OBJECT_0) {
            std::fprintf(stderr, "pdftk double: the gate %s stayed shut for 5 minutes\n", name.c_str());
            code = 103;
        }
    }
    if (open != NULL)
        CloseHandle(open);
    if (arrived != NULL)
        CloseHandle(arrived);
    return code;
}

}  // namespace

int main()
{
    const unsigned long long began = Now();
    const std::string module = ModulePath();
    const std::vector<std::wstring> args = Arguments();
    Orders orders = ReadOrders(args);
    if (!orders.gate.empty()) {
        const int code = PassGate(orders.gate);
        if (code != 0) {
            orders.exitCode = code;
            orders.write = false;
        }
    }
    if (orders.sleepMs > 0)
        Sleep(orders.sleepMs);
    if (!orders.error.empty())
        std::fprintf(stderr, "%s", orders.error.c_str());
    const bool write = orders.writeAnyway || (orders.write && orders.exitCode == 0);
    // Its inputs stand between its own name and "cat output <file>".
    const bool wrote =
        !write || args.size() <= 1 || WriteOutput(args.back(), args.size() >= 4 ? args.size() - 4 : 0, orders.stamp);
    // Logged however the write went: doubles started side by side with one
    // output (as a test of starts does) may find it taken.
    if (!Append(LogPath(module), Record(module, args, began)))
        return 100;
    return wrote ? orders.exitCode : 101;
}
