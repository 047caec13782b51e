/*
 * Tests the command runner against the pdftk double installed in a temporary folder, whose
 * DoubleLog records each call's line, arguments and process and thread ids. Quoting is checked by
 * splitting the quoted line back with CommandLineToArgvW, the rule that started programs follow.
 * RunCommand is checked on its return value, on the processes it starts and on the handles it
 * leaves open. StartCommand and the output capture are checked on exit codes, captured text,
 * handle inheritance and the size limit of what is kept.
 */
#include <doctest.h>

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "support/pdftk_double.h"
#include "support/show_texts.h"
#include "support/temp_folder.h"
#include "support/waits.h"
#include "sys/command_runner.h"

namespace {

// How a started program splits the argument back out of its command line.
std::vector<std::string> SplitAsWindowsDoes(const std::string& line)
{
    // The first call asks only for the length in wide characters, with the terminator included.
    int n = MultiByteToWideChar(CP_ACP, 0, line.c_str(), -1, NULL, 0);
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, line.c_str(), -1, &wide[0], n);
    int count = 0;
    // The first word counts as the program name, so the test wraps the argument between "x.exe"
    // and "next" and expects three words.
    wchar_t** args = CommandLineToArgvW(wide.c_str(), &count);
    std::vector<std::string> result;
    for (int i = 0; args != NULL && i < count; ++i) {
        int m = WideCharToMultiByte(CP_ACP, 0, args[i], -1, NULL, 0, NULL, NULL);
        // m counts the terminator, so the string holds m - 1 characters and the conversion writes
        // its terminator into the string's own end slot.
        std::string arg(m - 1, '\0');
        WideCharToMultiByte(CP_ACP, 0, args[i], -1, &arg[0], m, NULL, NULL);
        result.push_back(arg);
    }
    LocalFree(args);
    return result;
}

}  // namespace

TEST_CASE("QuoteArgument quotes only what holds blanks, and the program reads it back whole")
{
    // Under the splitting rule, backslashes are literal except before a quote: 2n backslashes
    // there become n, and 2n+1 become n plus a literal quote. The expected texts double exactly
    // those runs. An ideographic space is no blank to the splitter, and a double-byte character's
    // trail byte equal to a backslash must not be doubled.
    struct Case {
        const char* name;
        const char* argument;
        const char* expected;
    } cases[] = {
        {"no blanks: unchanged", "E:\\Scan\\Reports\\JAN202~1.PDF", "E:\\Scan\\Reports\\JAN202~1.PDF"},
        {"space", "D:\\My Tools\\pdftk.exe", "\"D:\\My Tools\\pdftk.exe\""},
        {"tab", "D:\\a\tb.pdf", "\"D:\\a\tb.pdf\""},
        {"Chinese with an ideographic space only: unchanged", "D:\\报表　一月.pdf", "D:\\报表　一月.pdf"},
        {"trailing backslash before the closing quote", "D:\\My Tools\\", "\"D:\\My Tools\\\\\""},
        {"backslashes inside stay single", "D:\\a b\\\\c", "\"D:\\a b\\\\c\""},
        {"a quote and the backslashes before it", "a \\\"b", "\"a \\\\\\\"b\""},
        {"trail byte 0x5C at the end is no backslash", "D:\\工具 乗", "\"D:\\工具 乗\""},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        const std::string quoted = QuoteArgument(c.argument);
        CHECK(quoted == c.expected);
        std::vector<std::string> args = SplitAsWindowsDoes("x.exe " + quoted + " next");
        REQUIRE(args.size() == 3);
        CHECK(args[1] == c.argument);
        CHECK(args[2] == "next");
    }
}

TEST_CASE("RunCommand is 1 exactly when the process was created")
{
    TempFolder folder;
    DoubleLog log(3);
    InstalledDouble program(folder / "pdftk.exe");
    // 33000 characters exceed the 32767-character limit that CreateProcess places on a command
    // line.
    const std::string tooLong = program.path() + " " + std::string(33000, 'a');

    struct Case {
        const char* name;
        std::string line;
        int expected;
        bool logged;
    } cases[] = {
        {"a program that exists and ends at once with an error", program.path() + "  a.pdf  cat output b.pdf", 1, true},
        {"a program that does not exist", folder / "missing.exe" + " a.pdf", 0, false},
        {"a line longer than the platform accepts", tooLong, 0, false},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        std::vector<DoubleCall> before = log.Calls();
        // The double logs one call each time it starts, so comparing the counts before and after
        // shows whether a process was created. The two spaces in the first line show that it
        // reaches the program as given.
        CHECK(RunCommand(c.line) == c.expected);
        std::vector<DoubleCall> after = log.Calls();
        REQUIRE(after.size() == before.size() + (c.logged ? 1 : 0));
        if (c.logged)
            CHECK(after.back().line == c.line);
    }
}

// Stays true while either id can still be opened.
bool CanOpen(const DoubleCall& call)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, call.processId);
    HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, call.threadId);
    bool open = process != NULL || thread != NULL;
    if (process != NULL)
        CloseHandle(process);
    if (thread != NULL)
        CloseHandle(thread);
    return open;
}

// A process or thread that has ended can still be opened only while some
// handle to it is open. Wine lets an ended console process go a moment
// later than Windows.
bool StillHeld(const DoubleCall& call)
{
    // True, meaning still held, only when the ids still open at the step deadline; a give-up is
    // then also reported through the wait's report.
    return !WaitUntil([&] { return !CanOpen(call); },
                      "process " + std::to_string(call.processId) + " to go once no handle holds it");
}

TEST_CASE("RunCommand keeps no handle and starts one process per call")
{
    TempFolder folder;
    DoubleLog log;
    InstalledDouble program(folder / "pdftk.exe");
    CHECK(RunCommand(program.path() + " one") == 1);
    CHECK(RunCommand(program.path() + " one") == 1);
    std::vector<DoubleCall> calls = log.Calls();
    REQUIRE(calls.size() == 2);
    CHECK(calls[0].args == calls[1].args);
    // Two identical calls must give two processes: the ids differ even though the arguments match.
    CHECK(calls[0].processId != calls[1].processId);
    for (const DoubleCall& call : calls)
        CHECK_FALSE(StillHeld(call));
}

TEST_CASE("StartCommand hands back the process, and its output lands in the capture file")
{
    TempFolder folder;
    DoubleLog log;
    InstalledDouble program(folder / "pdftk.exe");
    const std::string input = folder.MakeFile("a.pdf");
    // Makes the double exit with 3 and print that error line, which the checks below expect.
    OrderDouble(folder.path(), "exit 3\nerror Error: Failed to open PDF file:");
    HANDLE capture = CreateOutputCapture();
    REQUIRE(capture != NULL);
    StartedCommand started = StartCommand(program.path() + " " + input + " cat output " + (folder / "o.pdf"), capture);
    REQUIRE(started.process != NULL);
    // The returned process handle is the caller's to wait on and then close.
    CHECK(WaitForSignal(started.process, "the started double to end"));
    DWORD code = 0;
    GetExitCodeProcess(started.process, &code);
    CHECK(code == 3);
    // The double prints through the C runtime, which ends lines with CR LF.
    CHECK(CapturedText(capture) == "Error: Failed to open PDF file:\r\n");
    // The capture is the tool's own: the started program holds no copy once
    // it has been started, the next one inherits none.
    DWORD flags = 0;
    CHECK(GetHandleInformation(capture, &flags));
    CHECK((flags & HANDLE_FLAG_INHERIT) == 0);
    CloseHandle(started.process);
    CloseHandle(capture);

    // A missing program gives no process, and the creation error comes back in the result; no
    // capture is passed.
    StartedCommand missing = StartCommand(folder / "none.exe", NULL);
    CHECK(missing.process == NULL);
    CHECK(missing.error == ERROR_FILE_NOT_FOUND);
}

TEST_CASE("a capture gives back the end of what was written")
{
    const std::string lines = "Error: Failed to open PDF file: \r\n   C:\\A~1.PDF\r\n";
    const struct {
        const char* name;
        std::string written, kept;
    } cases[] = {
        {"nothing", "", ""},
        {"a few lines", lines, lines},
        {"exactly 64 KB", std::string(65536, 'x'), std::string(65536, 'x')},
        // A program that prints without end must not fill the tool's memory;
        // its errors come last.
        {"more than 64 KB", std::string(70000, 'x') + lines, std::string(65536 - lines.size(), 'x') + lines},
    };
    // For the 70000-byte case, 70000 x's and the 49 bytes of lines are written; 65536 are kept:
    // the last 65487 x's, then lines whole.
    for (const auto& c : cases) {
        INFO(std::string(c.name));
        HANDLE capture = CreateOutputCapture();
        REQUIRE(capture != NULL);
        DWORD written = 0;
        // Writes straight into the capture, as a started program's output would, and reads it back
        // with CapturedText.
        WriteFile(capture, c.written.data(), static_cast<DWORD>(c.written.size()), &written, NULL);
        CHECK(CapturedText(capture) == c.kept);
        CloseHandle(capture);
    }
}
