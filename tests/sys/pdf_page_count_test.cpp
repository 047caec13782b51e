/*
 * Tests PageCountOf and PageCountOfFile on PDF text built in memory by MergedPdf, RevisedPdf and
 * PdfText, then altered by the small helpers here. Overwritten keeps every byte offset in place,
 * so a case changes one thing while the table still points at each object; Replaced and
 * WithStartxref move bytes on purpose. Each case checks the count, -1 where none can be read, and
 * checks through PdfReadStats and MemoryBytes that reading stays inside the buffer and under
 * kPdfMaxBytesRead and kPdfMaxObjects. The last cases write real files with Chinese and Korean
 * names, and hold them open in other ways.
 */
#include <doctest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "support/memory_bytes.h"
#include "support/pdf_text.h"
#include "support/temp_folder.h"
#include "sys/paths.h"
#include "sys/pdf_page_count.h"

namespace {

// Formats an offset as ten zero-padded digits, the width of the offset field in a classic table
// entry; 950 gives "0000000950", and 16 chars hold the ten digits and the terminator.
std::string Padded(size_t offset)
{
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%010u", static_cast<unsigned>(offset));
    return digits;
}

// The text with the first `from` after `after` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to, size_t after = 0)
{
    const size_t at = text.find(from, after);
    // Stops the case where the text is not found, so a fixture that changes shape fails here
    // rather than passing on unaltered text.
    REQUIRE(at != std::string::npos);
    return text.replace(at, from.size(), to);
}

// The same with `to` as long as `from`, so that every offset still holds.
std::string Overwritten(const std::string& text, const std::string& from, const std::string& to, size_t after = 0)
{
    // A longer or shorter replacement would move every later object, and the table's offsets would
    // then name the wrong bytes.
    REQUIRE(from.size() == to.size());
    return Replaced(text, from, to, after);
}

// The text with the table's entry for the object at offset overwritten.
std::string EntryOverwritten(const std::string& text, size_t offset, const std::string& entry)
{
    // The search starts at the last "\nxref", so it matches the table entry and not the same
    // digits in the body; the new entry must keep the 18 bytes of offset, generation and type.
    return Overwritten(text, Padded(offset) + " 00000 n", entry, text.rfind("\nxref"));
}

// The text whose last startxref gives another offset.
std::string WithStartxref(std::string text, const std::string& offset)
{
    // 10 is the length of "startxref\n", so at is the offset's first digit; replacing up to the
    // next newline lets the new offset have any length, since nothing after it is addressed by
    // offset.
    const size_t at = text.rfind("startxref\n") + 10;
    return text.replace(at, text.find('\n', at) - at, offset);
}

std::string OffsetOfXref(const std::string& text, long delta)
{
    // The +1 skips the newline, giving the offset of the keyword's "x"; with delta 3 it lands
    // inside "xref", with -3 three bytes before it.
    return std::to_string(static_cast<long>(text.rfind("\nxref") + 1) + delta);
}

// The update whose trailer's /Prev gives another offset (the number of
// startxref, after it, still holds).
std::string UpdateWithPrev(const std::string& prev)
{
    // sections()[0] is the first section's offset, the value of the update's /Prev; searching from
    // sections()[1] confines the change to the update's own trailer.
    const PdfText pdf = RevisedPdf(2);
    return Replaced(pdf.text(), "/Prev " + std::to_string(pdf.sections()[0]), "/Prev " + prev, pdf.sections()[1]);
}

std::string UpdateFreeingThePageTree()
{
    // A third revision lists object 2, the page tree, as free, while the catalog still names it;
    // the test expects -1 for this.
    PdfText pdf = RevisedPdf(2);
    pdf.ListAt(2, 0, 1, 'f');
    pdf.EndRevision(" /Size 8 /Root 1 0 R");
    return pdf.text();
}

// A file that keeps its page tree (2) in an object stream and lists it in
// a cross-reference stream, its classic table listing the rest; where
// inTable, the table also lists a copy of it ('n'), or marks it free ('f').
std::string Hybrid(char inTable)
{
    PdfText pdf(PdfLayout(), "%PDF-1.5");
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>");
    const std::string tree = "2 0 << /Type /Pages /Kids [3 0 R] /Count 1 >>";
    // /First 4 is the length of the header "2 0 ", after which the object's data starts; /Length
    // is taken from the text, so it matches whatever tree holds.
    pdf.Object(5, "<< /Type /ObjStm /N 1 /First 4 /Length " + std::to_string(tree.size()) + " >>\nstream\n" + tree +
                      "\nendstream");
    if (inTable == 'n')
        pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    else if (inTable == 'f')
        pdf.ListAt(2, 0, 1, 'f');
    // The offset where object 6 will begin, which the trailer's /XRefStm then names.
    const size_t stream = pdf.size();
    // Object 2 is the first (0) in object stream 5.
    const std::string entry("\x02\x00\x05\x00", 4);
    // The widths [1 2 1] add up to the 4 bytes of entry, and /Index [2 1] makes that single entry
    // the one for object 2.
    pdf.Object(6, "<< /Type /XRef /Size 7 /W [1 2 1] /Index [2 1] /Length 4 >>\nstream\n" + entry + "\nendstream");
    pdf.EndRevision(" /Size 7 /Root 1 0 R /XRefStm " + std::to_string(stream));
    return pdf.text();
}

// A file that lists its objects in a cross-reference stream only.
std::string XrefStream()
{
    PdfText pdf(PdfLayout(), "%PDF-1.5");
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>");
    const size_t stream = pdf.size();
    // 20 filler bytes are five entries of four bytes under /W [1 2 1], one for each object that
    // /Size 5 counts.
    pdf.Object(4, "<< /Type /XRef /Size 5 /W [1 2 1] /Root 1 0 R /Length 20 >>\nstream\n" + std::string(20, '\x01') +
                      "\nendstream");
    // No classic table or trailer is written: startxref gives the offset of the stream object
    // itself.
    pdf.Raw("startxref\n" + std::to_string(stream) + "\n%%EOF\n");
    return pdf.text();
}

// Makes a file at the path that holds the bytes.
void WriteNewFile(const std::wstring& path, const std::string& bytes)
{
    // CREATE_NEW fails where the file already exists, so a case never reads a file left from
    // another.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    REQUIRE(file != INVALID_HANDLE_VALUE);
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, NULL);
    // The handle is closed before the checks, so a failed REQUIRE does not leave the file open for
    // the cases that follow.
    CloseHandle(file);
    REQUIRE(wrote);
    REQUIRE(written == bytes.size());
}

PdfLayout Layout(const char* eol, const char* entryEnd, bool gapsFree)
{
    PdfLayout layout;
    layout.eol = eol;
    layout.entryEnd = entryEnd;
    layout.gapsFree = gapsFree;
    return layout;
}

}  // namespace

TEST_CASE("the page count is read through the classic table, and where it cannot be, it is none")
{
    const PdfLayout pdftk = PdftkLayout();
    const std::string merged = MergedPdf(12, pdftk);
    // The catalog is object 27, after twelve pages and their contents.
    const size_t catalog = merged.find("\n27 0 obj") + 1;
    // The explicit length keeps the two NUL bytes; a char* constructor would end the text at the
    // first of them.
    const std::string junk(std::string("\r\n\0\0 ", 5) + "junk after the end");
    const PdfText three = RevisedPdf(3);
    // The two spacing cases bracket the tail window: 930 spaces plus the 23-byte junk leave
    // startxref about 950 bytes before the end, still found, while 1100 spaces put it past 1024
    // bytes and give -1.
    struct Case {
        const char* name;
        std::string pdf;
        int expected;
    } cases[] = {
        {"pdftk's layout, 12 pages", merged, 12},
        {"CR LF line ends, entries ending in CR LF", MergedPdf(12, Layout("\r\n", "\r\n", true)), 12},
        {"CR line ends, entries ending in space CR", MergedPdf(12, Layout("\r", " \r", true)), 12},
        {"comments and blanks between the tokens", MergedPdf(12, pdftk, "", {}, " %% a comment\r\n \t"), 12},
        {"several subsections in one section", MergedPdf(12, Layout("\n", " \n", false)), 12},
        {"bytes after %%EOF", merged + junk, 12},
        {"startxref 950 bytes before the end", merged + std::string(930, ' ') + junk, 12},
        {"startxref more than 1024 bytes before the end", merged + std::string(1100, ' ') + junk, -1},
        {"an update adds pages: the newer count wins", RevisedPdf(2).text(), 5},
        {"the catalog only in the oldest of three sections, /Count in an object", three.text(), 6},
        {"an update frees the page tree", UpdateFreeingThePageTree(), -1},
        {"an update whose /Prev is its own section", UpdateWithPrev(std::to_string(RevisedPdf(2).sections()[1])), -1},
        {"an update whose /Prev is beyond the file", UpdateWithPrev("9999999"), -1},
        {"a key spelled with #xx", Overwritten(merged, "/Type\n/Pages\n/Count", "/Type/Pages/C#6Funt"), 12},
        {"a string that holds /Count", MergedPdf(12, pdftk, "12 /Note (old /Count 99 \\) still (inside))"), 12},
        {"/Count in an object", MergedPdf(12, pdftk, "40 0 R", {{40, "12"}}), 12},
        {"/Count in an object that holds a reference", MergedPdf(12, pdftk, "40 0 R", {{40, "41 0 R"}, {41, "12"}}), -1},
        {"/Count negative", MergedPdf(12, pdftk, "-12"), -1},
        {"/Count in an object, negative", MergedPdf(12, pdftk, "40 0 R", {{40, "-12"}}), -1},
        {"/Count a real number", MergedPdf(12, pdftk, "12.0"), -1},
        {"/Count a name", MergedPdf(12, pdftk, "/Twelve"), -1},
        {"/Count of 30 digits", MergedPdf(12, pdftk, "123456789012345678901234567890"), -1},
        {"/Count beyond an int", MergedPdf(12, pdftk, "2147483648"), -1},
        {"/Count 2^64 + 12, which wraps to 12 unguarded", MergedPdf(12, pdftk, "18446744073709551628"), -1},
        {"/Count twice", MergedPdf(12, pdftk, "12 /Count 12"), -1},
        {"no /Count", Overwritten(merged, "/Count", "/Total"), -1},
        {"a page tree whose /Type is another", Overwritten(merged, "/Pages\n/Count", "/Pagez\n/Count"), -1},
        {"the page tree's header names another object", Overwritten(merged, "1 0 obj", "7 0 obj"), -1},
        {"the page tree's header names another generation", Overwritten(merged, "1 0 obj", "1 1 obj"), -1},
        {"the catalog's entry is free", EntryOverwritten(merged, catalog, Padded(catalog) + " 00000 f"), -1},
        {"the catalog's entry lies beyond the file", EntryOverwritten(merged, catalog, "9999999999 00000 n"), -1},
        {"the catalog's entry is the file's size",
         EntryOverwritten(merged, catalog, Padded(merged.size()) + " 00000 n"), -1},
        {"/Root is no reference", Overwritten(merged, "/Root 27 0 R", "/Root 27    "), -1},
        {"/Pages is no reference", Overwritten(merged, "/Pages\n1 0 R", "/Pages\n1    "), -1},
        {"entries of 19 bytes", MergedPdf(12, Layout("\n", "\n", true)), -1},
        {"cut before startxref", merged.substr(0, merged.rfind("startxref")), -1},
        {"cut before %%EOF", merged.substr(0, merged.rfind("%%EOF")), -1},
        {"startxref 3 bytes past the table", WithStartxref(merged, OffsetOfXref(merged, 3)), -1},
        {"startxref 3 bytes before the table", WithStartxref(merged, OffsetOfXref(merged, -3)), -1},
        {"startxref beyond the file", WithStartxref(merged, std::to_string(merged.size() + 100)), -1},
        {"startxref of 30 digits", WithStartxref(merged, "123456789012345678901234567890"), -1},
        {"startxref followed by garbage", WithStartxref(merged, "garbage"), -1},
        {"a table cut short under an intact tail",
         merged.substr(0, merged.rfind("\nxref") + 80) + "\ntrailer\n<< /Root 27 0 R >>\nstartxref\n" +
             OffsetOfXref(merged, 0) + "\n%%EOF\n",
         -1},
        {"a cross-reference stream", XrefStream(), -1},
        {"a hybrid file, the page tree in an object stream", Hybrid(' '), -1},
        {"a hybrid file whose table marks the page tree free", Hybrid('f'), -1},
        {"a hybrid file whose table lists the page tree", Hybrid('n'), 1},
        {"an empty file", "", -1},
        {"a header alone", "%PDF-1.4\n", -1},
    };
    // Each case also checks the limits below, so a wrong count cannot come from reading past the
    // buffer or past the budgets.
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        PdfReadStats stats;
        const MemoryBytes bytes(c.pdf);
        CHECK(PageCountOf(bytes, &stats) == c.expected);
        CHECK(bytes.outside() == 0);
        CHECK(stats.bytesRead <= kPdfMaxBytesRead);
        // At most one section more than the text has xref keywords, so the case whose /Prev names
        // its own section cannot be walked round and round.
        CHECK(stats.sections <= XrefKeywords(c.pdf) + 1);
        CHECK(stats.objects <= kPdfMaxObjects);
    }
}

// Twelve images of 200000 bytes make the file about 2.4 MB; the count must still come from at most
// 16 KB, one section and two object reads, so no image is ever read.
TEST_CASE("a count is read from the tail and the few objects it needs, not the whole file")
{
    // The images of 12 scanned pages, 200 KB each.
    std::map<int, std::string> scans;
    // Objects 40 to 51 are numbered past those MergedPdf makes.
    for (int n = 40; n < 52; ++n) {
        scans[n] = "<< /Type /XObject /Subtype /Image /Width 1654 /Height 2339 /ColorSpace /DeviceGray "
                   "/BitsPerComponent 8 /Filter /DCTDecode /Length 200000 >>\nstream\n" +
                   std::string(200000, '\xA5') + "\nendstream";
    }
    const std::string pdf = MergedPdf(12, PdftkLayout(), "", scans);
    PdfReadStats stats;
    CHECK(PageCountOf(MemoryBytes(pdf), &stats) == 12);
    CHECK(stats.bytesRead <= 16 * 1024);
    CHECK(stats.sections == 1);
    CHECK(stats.objects == 2);
}

// 30000 pages fit the budget and give their count; 60000 give -1 while bytesRead still stays
// within kPdfMaxBytesRead.
TEST_CASE("the budget holds pdftk's page tree of 30,000 pages; a longer one is none, read no further")
{
    const struct {
        int pages;
        int expected;
    } cases[] = {{30000, 30000}, {60000, -1}};
    for (const auto& c : cases) {
        INFO(c.pages);
        PdfReadStats stats;
        CHECK(PageCountOf(MemoryBytes(MergedPdf(c.pages, PdftkLayout())), &stats) == c.expected);
        CHECK(stats.bytesRead <= kPdfMaxBytesRead);
    }
}

TEST_CASE("a read that fails is none; a read that hands out a few bytes at a time is only slower")
{
    const std::string pdf = MergedPdf(12, PdftkLayout());
    const std::int64_t size = static_cast<std::int64_t>(pdf.size());
    // The offset of the page tree's header; in this layout the page tree is object 1.
    const std::int64_t pageTree = static_cast<std::int64_t>(pdf.find("1 0 obj"));
    const struct {
        const char* name;
        std::int64_t badFrom, badTo;
        size_t perRead;
        int expected;
    } cases[] = {
        {"no byte can be read", 0, size, 0, -1},
        {"the tail cannot be read", size - 10, size, 0, -1},
        {"the page tree cannot be read after its first 20 bytes", pageTree + 20, pageTree + 100, 0, -1},
        {"7 bytes a read", -1, -1, 7, 12},
    };
    for (const auto& c : cases) {
        INFO(std::string(c.name));
        CHECK(PageCountOf(MemoryBytes(pdf, c.badFrom, c.badTo, c.perRead)) == c.expected);
    }
}

TEST_CASE("a file's page count; none for a file that is empty or missing, or a folder")
{
    TempFolder folder;
    // The folder's path with a trailing backslash, to which each file name is joined.
    const std::wstring base = ToWide(folder.path()) + L"\\";
    const std::string merged = MergedPdf(12, PdftkLayout());
    WriteNewFile(base + L"扫描页1-12 合并.pdf", merged);
    WriteNewFile(base + L"한글 보고서.pdf", merged);
    // A file of 0 bytes, which must give -1 as the empty text does.
    WriteNewFile(base + L"空文件.pdf", "");
    const struct {
        const char* name;
        std::wstring path;
        int expected;
    } cases[] = {
        {"a merged file", base + L"扫描页1-12 合并.pdf", 12},
        {"a name the code page cannot spell", base + L"한글 보고서.pdf", 12},
        {"a file of 0 bytes", base + L"空文件.pdf", -1},
        {"a file that does not exist", base + L"扫描页3000.pdf", -1},
        {"a folder", ToWide(folder.path()), -1},
    };
    for (const auto& c : cases) {
        INFO(std::string(c.name));
        CHECK(PageCountOfFile(c.path) == c.expected);
    }
}

// The first handles open the file for writing or delete and share reading, and the count must
// still be read through them; the last one is read through the handle itself.
TEST_CASE("a file is read while others hold it open, and at offsets, wherever its file pointer stands")
{
    TempFolder folder;
    const std::wstring path = ToWide(folder / "合并结果.pdf");
    WriteNewFile(path, MergedPdf(12, PdftkLayout()));
    const struct {
        const char* name;
        DWORD access, share;
    } holders[] = {
        {"a writer that lets others read", GENERIC_WRITE, FILE_SHARE_READ},
        {"a handle that may delete it", DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE},
    };
    for (const auto& h : holders) {
        INFO(std::string(h.name));
        HANDLE held = CreateFileW(path.c_str(), h.access, h.share, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        REQUIRE(held != INVALID_HANDLE_VALUE);
        CHECK(PageCountOfFile(path) == 12);
        CloseHandle(held);
    }

    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              NULL);
    REQUIRE(file != INVALID_HANDLE_VALUE);
    // With the file pointer at the end, the count is expected to come from reads at given offsets,
    // not from wherever the pointer stands.
    SetFilePointer(file, 0, NULL, FILE_END);
    CHECK(PageCountOfFile(file) == 12);
    CloseHandle(file);
    // An invalid handle gives -1 rather than a read attempt that fails later.
    CHECK(PageCountOfFile(INVALID_HANDLE_VALUE) == -1);
}
