/*
 * Tests that turn the end of a pdftk run into the text a row shows. The inputs are its exit code,
 * what it printed, the merge's names, what stands where the output goes and how much room the
 * volume has. Each test is a table of cases run through one function: FailureOfMerge,
 * OutcomeOfMerge, LastLine, StartFailureReason, TellingLine, LacksRoom or SizeText. Names() gives
 * every case the same merge, with one input passed by its long name and one by an 8.3 name. That
 * lets a case check that a file pdftk prints under either name is reported by the name the user
 * knows.
 */
#include <doctest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "jobs/merge_outcome.h"
#include "jobs/row_status.h"

namespace {

// pdftk 2.02 prints file names in UTF-8.
std::string Utf8(const std::string& ansi)
{
    // Win32 converts between code pages only through UTF-16, so the ANSI text goes to wide first;
    // the first call of each pair, with a null buffer, only asks for the size.
    int n = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, NULL, 0);
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, &wide[0], n);
    int m = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, NULL, 0, NULL, NULL);
    std::string utf8(m, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &utf8[0], m, NULL, NULL);
    // Both sizes count the terminating NUL because -1 was passed as the source length, so one byte
    // is dropped; if the conversion fails m is 0 and the result is empty.
    utf8.resize(m > 0 ? m - 1 : 0);
    return utf8;
}

// One merge of two files of E:\扫描\报表, as the command line names them.
MergeNames Names()
{
    // given[i] and shown[i] describe the same input: a failure printed for JAN202~1.PDF must be
    // reported as "jan 2020 机密.pdf", never as the 8.3 name.
    MergeNames names;
    names.given = {"E:\\扫描\\报表\\一月.pdf", "E:\\扫描\\报表\\JAN202~1.PDF"};
    names.shown = {"一月.pdf", "jan 2020 机密.pdf"};
    // The cases print the output as D:\HEBING~1\报表.pdf yet expect the reason to name this long
    // path, so the reason takes it from here, not from the printed text.
    names.output = "D:\\合并结果\\报表.pdf";
    return names;
}

// Closing lines that follow an input error; appending them checks that the reason comes from the
// error line naming the file, not from the last line.
const char kJavaTail[] = "Errors encountered.  No output created.\nDone.  Input errors, so no output created.\n";

}  // namespace

TEST_CASE("why pdftk failed, from what it printed: Debian's pdftk-java and pdftk 2.02 for Windows")
{
    // enc is the second input exactly as given on the command line; first is the first input,
    // whose given and shown names differ only by folder.
    const std::string enc = "E:\\扫描\\报表\\JAN202~1.PDF", first = "E:\\扫描\\报表\\一月.pdf";
    const std::string encrypted = "文件“jan 2020 机密.pdf”已加密，需要密码才能打开：请先去掉它的密码，再合并";
    const std::string damaged = "文件“jan 2020 机密.pdf”已损坏，或不是 PDF 文件";
    struct Case {
        const char* name;
        DWORD exitCode;
        std::string printed;
        std::string reason;
    } cases[] = {
        {"java: a user password", 1,
         "Error: Failed to open input PDF file: \n   " + enc + "\n   OWNER OR USER PASSWORD REQUIRED, but not given\n" +
             kJavaTail,
         encrypted},
        {"java: AES-256, which it cannot open", 1,
         "Error: Invalid PDF: unknown.encryption.type.r\nError: Failed to open input PDF file: \n   " + enc + "\n" +
             kJavaTail,
         encrypted},
        {"java: a damaged file", 1,
         "Error: Invalid PDF: Rebuild failed: trailer not found.; Original message: PDF startxref not found.\n"
         "Error: Failed to open input PDF file: \n   " + enc + "\n" + kJavaTail,
         damaged},
        {"java: not a PDF", 1,
         "Error: Invalid PDF: PDF header signature not found.\r\nError: Failed to open input PDF file: \r\n   " + enc +
             "\r\n" + kJavaTail,
         damaged},
        {"java: a file gone since it was listed", 1,
         "Error: Unable to find file.\nError: Failed to open input PDF file: \n   " + first + "\n" + kJavaTail,
         "找不到文件“一月.pdf”：它在合并前被移走或删除了"},
        {"java: the output cannot be written", 1,
         "Error: Failed to open output file: \n   D:\\HEBING~1\\报表.pdf\n   No output created.\n",
         "无法写入合并文件“D:\\合并结果\\报表.pdf”：它可能正在其他程序中打开，请关闭后再合并"},
        {"2.02: an owner password", 1,
         "Error: Failed to open PDF file: \n   " + enc +
             "\n   OWNER PASSWORD REQUIRED, but not given (or incorrect)\nDone.  Input errors, so no output created.\n",
         encrypted},
        {"2.02: a damaged file after its stack trace", 1,
         "Unexpected Exception in open_reader()\njava.lang.NullPointerException\n   at pdftk.com.lowagie.text.pdf."
         "PdfReader.readPdf(Unknown Source)\nError: Failed to open PDF file: \n   " + enc + "\n" + kJavaTail,
         damaged},
        {"2.02: the name printed in UTF-8", 1,
         "Error: Failed to open PDF file: \n   " + Utf8(first) +
             "\n   OWNER PASSWORD REQUIRED, but not given (or incorrect)\n",
         "文件“一月.pdf”已加密，需要密码才能打开：请先去掉它的密码，再合并"},
        {"the bare name of an input, as printed in the folder pdftk was started in", 1,
         "Error: Failed to open input PDF file: \n   jan202~1.pdf\n   OWNER OR USER PASSWORD REQUIRED, but not given\n",
         encrypted},
        {"a file that is none of the inputs is named as printed", 1,
         "Error: Failed to open input PDF file: \n   C:\\Temp\\part1.pdf\n" + std::string(kJavaTail),
         "文件“C:\\Temp\\part1.pdf”已损坏，或不是 PDF 文件"},
        {"anything else: the exit code and the last line", 2, "Error: No input files\n\n  \r\n",
         "pdftk 退出代码 2\r\nError: No input files"},
        {"anything else, silent", 1, "", "pdftk 退出代码 1"},
        {"a DLL is missing", 0xC0000135, "", "pdftk.exe 缺少它所需的 DLL，无法启动：请把随 pdftk.exe 提供的所有文件都放在它旁边"},
        {"no program for this Windows", 0xC000007B, "",
         "pdftk.exe 不是适用于此 Windows 的程序（或文件已损坏）：请换用适合本机的 pdftk.exe"},
        {"a crash", 0xC0000005, "Error: Failed to open output file: \n   x\n", "pdftk.exe 异常结束（代码 0xC0000005）"},
        {"a stack overflow", 0xC00000FD, "", "pdftk.exe 异常结束（代码 0xC00000FD）"},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        // Every case passes FileInTheWay; only the output-file case shows it, as "它可能正在其他程序中打开".
        // The crash case prints the same output error yet expects the crash text, so an abnormal
        // exit code is judged before the printed text. The bare "jan202~1.pdf" case shows a
        // printed name is matched to an input by its last component, regardless of case.
        CHECK(FailureOfMerge(c.exitCode, c.printed, Names(), FileInTheWay) == c.reason);
    }
}

// The same printed output error gives one fixed opening, and the obstacle alone picks the cause
// that follows it.
TEST_CASE("why the merged file could not be written, from what stands in its place")
{
    const std::string printed = "Error: Failed to open output file: \n   D:\\HEBING~1\\报表.pdf\n   No output created.\n";
    const std::string start = "无法写入合并文件“D:\\合并结果\\报表.pdf”：";
    const struct {
        OutputObstacle obstacle;
        const char* cause;
    } cases[] = {
        {FolderInTheWay, "那里已有一个同名的文件夹"},
        {ReadOnlyInTheWay, "已有的同名文件是只读的"},
        {FileInTheWay, "它可能正在其他程序中打开，请关闭后再合并"},
        {NothingInTheWay, "存放目录可能不允许写入"},
    };
    for (const auto& c : cases) {
        CAPTURE(std::string(c.cause));
        // Expected text is the opening plus the cause, e.g. FolderInTheWay gives
        // "无法写入合并文件“D:\合并结果\报表.pdf”：那里已有一个同名的文件夹".
        CHECK(FailureOfMerge(1, printed, Names(), c.obstacle) == start + c.cause);
    }
}

// OutcomeOfMerge needs both exit 0 and a written file for 已处理. Exit 0 without a file adds the last
// line, if any, to 未生成合并文件. discardOutput is set only when a failing exit left a file behind: exit
// 1 with nothing written keeps it false, while exit 2 or a crash with a file sets it.
TEST_CASE("what a row reads when its merge has ended")
{
    const struct {
        const char* name;
        DWORD exitCode;
        bool written;
        const char* printed;
        const char* status;
        const char* reason;
        bool discard;
    } cases[] = {
        {"exit 0 with the file", 0, true, "", "已处理", "", false},
        {"exit 0 with the file and a warning", 0, true, "WARNING: The creator of the input PDF:", "已处理", "", false},
        {"exit 0 without the file", 0, false, "", "处理失败", "未生成合并文件", false},
        {"exit 0 without the file, with a last line", 0, false, "one\nnothing to do\n", "处理失败",
         "未生成合并文件\r\nnothing to do", false},
        {"exit 1", 1, false, "", "处理失败", "pdftk 退出代码 1", false},
        {"exit 2 with part of the file", 2, true, "", "处理失败", "pdftk 退出代码 2", true},
        {"a crash with the file", 0xC0000005, true, "", "处理失败", "pdftk.exe 异常结束（代码 0xC0000005）", true},
    };
    for (const auto& c : cases) {
        INFO(std::string(c.name));
        const MergeOutcome outcome = OutcomeOfMerge(c.exitCode, c.written, c.printed, Names(), NothingInTheWay);
        CHECK(std::string(outcome.status) == c.status);
        CHECK(outcome.reason == c.reason);
        // A written file after a failing exit may be incomplete, as the exit 2 case says, so the
        // outcome asks for it to be thrown away.
        CHECK(outcome.discardOutput == c.discard);
    }
}

// Blank lines and trailing whitespace-only lines are skipped, the chosen line is trimmed on both
// sides, and CRLF ends a line as LF does; empty text gives an empty line.
TEST_CASE("the last line that is not blank")
{
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"", ""},
        {"one line", "one line"},
        {"first\r\nsecond\r\n", "second"},
        {"first\nError: No input files\n\n  \r\n", "Error: No input files"},
        {"   indented  \n", "indented"},
    };
    for (const auto& c : cases) {
        CAPTURE(std::string(c.text));
        CHECK(LastLine(c.text) == c.line);
    }
}

// Not-found and path-not-found share one text, as do a bad image and a machine-type mismatch; any
// other code is given by number, so access denied reads "错误代码 5".
TEST_CASE("why pdftk.exe could not be started")
{
    const struct {
        DWORD error;
        const char* reason;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, "找不到 pdftk.exe：请把 pdftk.exe 连同随它提供的文件放到本工具所在的目录，或安装 PDFtk Server"},
        {ERROR_PATH_NOT_FOUND, "找不到 pdftk.exe：请把 pdftk.exe 连同随它提供的文件放到本工具所在的目录，或安装 PDFtk Server"},
        {ERROR_BAD_EXE_FORMAT, "pdftk.exe 不是适用于此 Windows 的程序（或文件已损坏）：请换用适合本机的 pdftk.exe"},
        {ERROR_EXE_MACHINE_TYPE_MISMATCH,
         "pdftk.exe 不是适用于此 Windows 的程序（或文件已损坏）：请换用适合本机的 pdftk.exe"},
        {ERROR_ACCESS_DENIED, "无法启动 pdftk.exe（错误代码 5）"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.error);
        CHECK(StartFailureReason(c.error) == c.reason);
    }
}

// TellingLine takes the first non-blank line, trimmed, but skips pdftk-java's request to report a
// problem with the lines after it, and a WARNING with its indented file name. Text holding only
// the request gives an empty line.
TEST_CASE("the first line that says what went wrong, never pdftk-java's request to report it")
{
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"", ""},
        {"Internal Error: getImportedPage() failed for: 16 in file: E:\\扫描\\卷一\\扫描页2.pdf\n"
         "There was a problem with pdftk-java. Please report it at\nhttps://gitlab.com/pdftk-java/pdftk/issues\n"
         "including the message above, the version of pdftk-java (3.3.2), and if possible steps to reproduce the "
         "error.\n",
         "Internal Error: getImportedPage() failed for: 16 in file: E:\\扫描\\卷一\\扫描页2.pdf"},
        {"WARNING: The creator of the input PDF:\n   x.pdf\nUnexpected Exception in open_reader()\n",
         "Unexpected Exception in open_reader()"},
        {"\n  some words\nmore words\n", "some words"},
        {"There was a problem with pdftk-java. Please report it at\nhttps://gitlab.com/pdftk-java/pdftk/issues\n", ""},
    };
    for (const auto& c : cases) {
        CAPTURE(std::string(c.text));
        CHECK(TellingLine(c.text) == c.line);
    }
}

// A lack of room replaces pdftk-java's internal error and a failure to open the output. An input
// named as damaged, an obstacle in the output's place and an abnormal exit code still come first.
TEST_CASE("a merge that failed where its volume lacks room: a named input or obstacle first, then the room")
{
    VolumeRoom full;
    full.lacking = true;
    full.free = 312 * 1024;
    full.needed = 2150400;
    VolumeRoom fullWork = full;
    fullWork.workFolder = true;
    // 312 * 1024 bytes reads "312 KB" and 2,150,400 bytes reads "2.1 MB", as SizeText below
    // checks.
    const std::string space = "存放目录所在的磁盘空间不足：只剩 312 KB 可用，这次合并约需 2.1 MB。请腾出空间，或另选一个存放目录，再合并";
    const struct {
        const char* name;
        DWORD exitCode;
        std::string printed;
        OutputObstacle obstacle;
        VolumeRoom room;
        // Setting workFolder switches the text from the output folder's disk to the work folder's
        // disk, with the same sizes.
        std::string reason;
    } cases[] = {
        {"pdftk-java's internal error on a full disk", 2, "Internal Error: getImportedPage() failed\n",
         NothingInTheWay, full, space},
        {"a part in the work folder", 2, "", NothingInTheWay, fullWork,
         "临时文件夹所在的磁盘空间不足：只剩 312 KB 可用，这次合并约需 2.1 MB。请在那个磁盘上腾出空间，再合并"},
        {"the output that could not be made on a full disk", 1, "Error: Failed to open output file: \n   x\n",
         NothingInTheWay, full, space},
        {"a damaged input, whatever the disk", 1,
         "Error: Invalid PDF: PDF header signature not found.\nError: Failed to open input PDF file: \n   "
         "E:\\扫描\\报表\\JAN202~1.PDF\n" + std::string(kJavaTail),
         NothingInTheWay, full, "文件“jan 2020 机密.pdf”已损坏，或不是 PDF 文件"},
        {"a folder where the merged file goes, whatever the disk", 1, "Error: Failed to open output file: \n   x\n",
         FolderInTheWay, full, "无法写入合并文件“D:\\合并结果\\报表.pdf”：那里已有一个同名的文件夹"},
        {"a crash, whatever the disk", 0xC0000005, "", NothingInTheWay, full, "pdftk.exe 异常结束（代码 0xC0000005）"},
        {"room enough: pdftk's first telling line", 2, "Internal Error: getImportedPage() failed\nThere was a "
         "problem with pdftk-java. Please report it at\n", NothingInTheWay, VolumeRoom(),
         "pdftk 退出代码 2\r\nInternal Error: getImportedPage() failed"},
    };
    for (const auto& c : cases) {
        INFO(std::string(c.name));
        // In the last case VolumeRoom() lacks nothing, so the usual exit-code reason follows, with
        // TellingLine's choice rather than the report request that ends the text.
        CHECK(FailureOfMerge(c.exitCode, c.printed, Names(), c.obstacle, c.room) == c.reason);
    }
}

// LacksRoom counts what pdftk already wrote toward the room. With 300 KB free, 2 MB already
// written is enough for a 2 MB merge, but 100 KB is not. Free space equal to the need is enough,
// and 48 KB is too little even when nothing is needed.
TEST_CASE("when a volume lacks room for a merge, and how its sizes read")
{
    const ULONGLONG KB = 1024, MB = 1024 * KB;
    const struct {
        ULONGLONG free, partial, needed;
        bool lacks;
    } rooms[] = {
        {0, 0, 0, true},                   // full, whatever the merge needs
        {48 * KB, 0, 0, true},             // less than a merge's smallest write
        {300 * KB, 100 * KB, 2 * MB, true},
        {300 * KB, 2 * MB, 2 * MB, false}, // what pdftk wrote goes with its file
        {10 * MB, 0, 2 * MB, false},
        {2 * MB, 0, 2 * MB, false},
    };
    for (const auto& r : rooms) {
        CAPTURE(r.free);
        CAPTURE(r.needed);
        CHECK(LacksRoom(r.free, r.partial, r.needed) == r.lacks);
    }
    const struct {
        ULONGLONG bytes;
        const char* text;
    } sizes[] = {
        {0, "0 字节"},        {980, "980 字节"},    {1024, "1 KB"},       {1536, "2 KB"},
        {49152, "48 KB"},      {319488, "312 KB"},   {2150400, "2.1 MB"},  {1048576, "1.0 MB"},
        {10 * MB, "10 MB"},    {1536 * MB, "1.5 GB"}, {(ULONGLONG)5 << 40, "5.0 TB"},
    };
    // Below 1,024 bytes the count is in 字节. KB is whole and rounded, so 1,536 reads "2 KB". MB, GB
    // and TB take one decimal below 10, so 2,150,400 is 2.05 MB and reads "2.1 MB", and whole
    // numbers from 10 up.
    for (const auto& s : sizes) {
        CAPTURE(s.bytes);
        CHECK(SizeText(s.bytes) == s.text);
    }
}
