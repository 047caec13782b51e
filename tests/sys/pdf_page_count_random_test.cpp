/*
 * Random damage test of PageCountOf. Three well-formed PDFs built by the pdf_text helpers are each
 * damaged 5000 times by Damage, which cuts the file, flips bytes, points offsets past its end,
 * loops /Prev, swells numbers or rewrites xref entries. Each variant must give -1, a count one of
 * the file's revisions means, or, when a flip touched a count's digits, any non-negative count.
 * The reader must also stay within its byte, object and section budgets and read nothing outside
 * the MemoryBytes buffer. One engine is shared across the files; its seed comes from
 * QUORVANE_PDF_SEED or the clock and is reported so that a failure can be replayed.
 */
#include <doctest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/memory_bytes.h"
#include "support/pdf_text.h"
#include "sys/pdf_page_count.h"

namespace {

typedef std::pair<size_t, size_t> Span;  // [first, last)

struct GoodFile {
    const char* name;
    std::string text;
    // The last count is what the whole file gives, as the first check of the test requires.
    std::vector<int> counts;         // what its revisions mean
    // Numbers of the indirect objects whose body is the count, reached through a /Count reference.
    std::vector<int> countObjects;   // objects that hold a count
};

std::vector<GoodFile> GoodFiles()
{
    PdfLayout crlf = PdftkLayout();
    crlf.eol = "\r\n";
    crlf.entryEnd = "\r\n";
    // Integer objects besides the count's, as writers keep streams' lengths:
    // an entry that leads to one of them must not give its number.
    const std::map<int, std::string> integers = {{9, "2"}, {10, "44"}, {11, "1234"}};
    return {
        {"pdftk's layout, 7 pages", MergedPdf(7, PdftkLayout()), {7}, {}},
        {"three revisions", RevisedPdf(3).text(), {3, 5, 6}, {9}},
        {"CR LF, /Count in an object", MergedPdf(2, crlf, "9 0 R", integers), {2}, {9}},
    };
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The runs of digits that follow each key (after blanks).
std::vector<Span> NumbersAfter(const std::string& text, const std::string& key)
{
    std::vector<Span> spans;
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        size_t first = at + key.size();
        // Only spaces, CRs and LFs are skipped; any other byte before the digits gives no span.
        while (first < text.size() && (text[first] == ' ' || text[first] == '\r' || text[first] == '\n'))
            ++first;
        size_t last = first;
        while (last < text.size() && IsDigit(text[last]))
            ++last;
        // A key that no digits follow, such as the last one of a cut file, yields nothing.
        if (last > first)
            spans.push_back(Span(first, last));
    }
    return spans;
}

// Where the count's digits stand, one byte more on each side: the value of
// each /Count (a reference's too) and the body of each object that holds one.
std::vector<Span> CountSpans(const GoodFile& file)
{
    std::vector<Span> spans;
    for (const Span& s : NumbersAfter(file.text, "/Count"))
        spans.push_back(Span(s.first - 1, file.text.find_first_of("/>", s.second) + 1));
    for (int n : file.countObjects) {
        // The header is searched after a newline, so "19 0 obj" is not taken for "9 0 obj"; the
        // body's digits plus one byte on each side form the span.
        for (const Span& s : NumbersAfter(file.text, "\n" + std::to_string(n) + " 0 obj"))
            spans.push_back(Span(s.first - 1, s.second + 1));
    }
    return spans;
}

// The 20-byte entries of the tables.
std::vector<size_t> Entries(const std::string& text)
{
    std::vector<size_t> entries;
    for (size_t at = 0; at + 20 <= text.size(); ++at) {
        // Matches the xref entry form: a line of 10 offset digits, a blank, 5 generation digits, a
        // blank, then n or f.
        if ((at == 0 || text[at - 1] == '\n') && text[at + 10] == ' ' && text[at + 16] == ' ' &&
            (text[at + 17] == 'n' || text[at + 17] == 'f') && IsDigit(text[at]) && IsDigit(text[at + 15]))
            entries.push_back(at);
    }
    return entries;
}

std::string Digits(std::uint64_t value, size_t width)
{
    std::string digits = std::to_string(value);
    // Pads with zeros to width, so Digits(42, 10) is "0000000042"; a longer number is left as it
    // is.
    return digits.size() < width ? std::string(width - digits.size(), '0') + digits : digits;
}

// One damaged variant of a good file, told in words.
struct Variant {
    std::string text;
    std::string told;
    // Set only by byte flips that land inside a count span; other damage must still give a meant
    // count or -1.
    bool touchedCount = false;
};

class Damage {
public:
    // Everything is located once in the good file; Make always damages a fresh copy, so the spans
    // stay valid.
    Damage(const GoodFile& file, std::mt19937& random)
        : file_(file), random_(random), counts_(CountSpans(file)), entries_(Entries(file.text)),
          prevs_(NumbersAfter(file.text, "/Prev")), startxref_(NumbersAfter(file.text, "startxref"))
    {
        // Each offset of "xref" at a line start, which are the targets a looping /Prev may take.
        for (size_t at = file.text.find("\nxref"); at != std::string::npos; at = file.text.find("\nxref", at + 1))
            sections_.push_back(at + 1);
        for (size_t at = 0; at < file.text.size(); ++at) {
            // Each maximal run of digits, found at its first digit.
            if (IsDigit(file.text[at]) && (at == 0 || !IsDigit(file.text[at - 1]))) {
                size_t last = at;
                while (last < file.text.size() && IsDigit(file.text[last]))
                    ++last;
                numbers_.push_back(Span(at, last));
            }
        }
    }

    Variant Make()
    {
        Variant v;
        v.text = file_.text;
        const size_t size = v.text.size();
        // One of six kinds of damage: a cut, byte flips, an offset past the end, a /Prev loop, a
        // huge number, or entry rewrites.
        switch (Below(6)) {
        case 0: {
            const size_t at = Below(size);
            v.text.resize(at);
            v.told = "cut at " + std::to_string(at);
            break;
        }
        case 1: {
            const size_t flips = 1 + Below(4);
            // Half the flips use bytes that carry meaning in PDF syntax, the rest any byte; the -1
            // leaves out the terminating zero.
            static const char kTelling[] = " \r\n%()<>[]/0123456789";
            for (size_t i = 0; i < flips; ++i) {
                const size_t at = Below(size);
                const char byte = Below(2) == 0 ? kTelling[Below(sizeof(kTelling) - 1)] : static_cast<char>(Below(256));
                v.text[at] = byte;
                v.told += "byte " + std::to_string(at) + " set to " + std::to_string(static_cast<unsigned char>(byte)) + "; ";
                for (const Span& s : counts_)
                    v.touchedCount = v.touchedCount || (at >= s.first && at < s.second);
            }
            break;
        }
        case 2:
            if (Below(2) == 0) {
                const size_t entry = entries_[Below(entries_.size())];
                // Either ten 9s or an offset up to 999 bytes past the end, zero-padded to 10
                // digits so that the entry keeps its 20 bytes.
                const std::string outside = Below(2) == 0 ? "9999999999" : Digits(size + Below(1000), 10);
                v.text.replace(entry, 10, outside);
                v.told = "entry at " + std::to_string(entry) + " leads to " + outside;
            } else {
                // Otherwise a /Prev (when the file has one, half the time) or a startxref value
                // becomes one of two huge numbers or a past-the-end offset.
                const std::vector<Span>& spans = !prevs_.empty() && Below(2) == 0 ? prevs_ : startxref_;
                const Span s = spans[Below(spans.size())];
                static const char* const kHuge[] = {"9223372036854775807", "18446744073709551616"};
                const std::string outside = Below(2) == 0 ? kHuge[Below(2)] : std::to_string(size + Below(1000));
                v.text.replace(s.first, s.second - s.first, outside);
                v.told = "offset at " + std::to_string(s.first) + " set to " + outside;
            }
            break;
        case 3:
            if (!prevs_.empty()) {
                // /Prev to its own section, or to any other: a loop.
                const Span s = prevs_[Below(prevs_.size())];
                // The section's offset is padded to the old width, so no other byte moves.
                const std::string to = Digits(sections_[Below(sections_.size())], s.second - s.first);
                v.text.replace(s.first, s.second - s.first, to);
                v.told = "/Prev at " + std::to_string(s.first) + " set to " + to;
                break;
            }
            // A file of one section has no /Prev: a huge number instead.
            [[fallthrough]];
        case 4: {
            const Span s = numbers_[Below(numbers_.size())];
            // 30 digits with a nonzero first digit, longer than any 64-bit integer.
            std::string huge(1, static_cast<char>('1' + Below(9)));
            while (huge.size() < 30)
                huge += static_cast<char>('0' + Below(10));
            v.text.replace(s.first, s.second - s.first, huge);
            v.told = "number at " + std::to_string(s.first) + " set to " + huge;
            break;
        }
        // Copies another entry's offset, switches n and f, sets the generation to 00001, or swaps
        // two entries' first 18 bytes; entry and other may be the same entry.
        default: {
            const size_t entry = entries_[Below(entries_.size())];
            const size_t other = entries_[Below(entries_.size())];
            switch (Below(4)) {
            case 0:
                v.text.replace(entry, 10, file_.text.substr(other, 10));
                break;
            case 1:
                v.text[entry + 17] = v.text[entry + 17] == 'n' ? 'f' : 'n';
                break;
            case 2:
                v.text.replace(entry + 11, 5, "00001");
                break;
            default:
                v.text.replace(entry, 18, file_.text.substr(other, 18));
                v.text.replace(other, 18, file_.text.substr(entry, 18));
                break;
            }
            v.told = "entry at " + std::to_string(entry) + " rewritten (other entry at " + std::to_string(other) + ")";
            break;
        }
        }
        return v;
    }

private:
    // Takes the engine's output modulo n; n must be nonzero.
    size_t Below(size_t n) { return static_cast<size_t>(random_() % n); }

    const GoodFile& file_;
    std::mt19937& random_;
    std::vector<Span> counts_;
    std::vector<size_t> entries_;
    std::vector<Span> prevs_;
    std::vector<Span> startxref_;
    std::vector<size_t> sections_;
    std::vector<Span> numbers_;
};

// From QUORVANE_PDF_SEED where it is set, to replay a failure; else the clock.
std::uint32_t Seed()
{
    char text[32] = "";
    // Read as decimal; text that is no number reads as 0, which is still a usable seed.
    if (GetEnvironmentVariableA("QUORVANE_PDF_SEED", text, sizeof(text)) > 0)
        return static_cast<std::uint32_t>(std::strtoul(text, NULL, 10));
    LARGE_INTEGER now = {};
    QueryPerformanceCounter(&now);
    // Folds the 64-bit counter into 32 bits so that its high bits still vary the seed.
    return static_cast<std::uint32_t>(now.QuadPart ^ (now.QuadPart >> 32));
}

}  // namespace

TEST_CASE("damaged files give a count some revision of them means, or none, within the budget")
{
    const std::uint32_t seed = Seed();
    INFO("seed " << seed << " (set QUORVANE_PDF_SEED=" << seed << " to replay)");
    std::mt19937 random(seed);
    const int kVariants = 5000;
    for (const GoodFile& file : GoodFiles()) {
        INFO(std::string(file.name));
        // The undamaged file must first give its current count, or the damaged results would prove
        // nothing.
        REQUIRE(PageCountOf(MemoryBytes(file.text)) == file.counts.back());
        Damage damage(file, random);
        int counted = 0, made = 0;
        for (; made < kVariants; ++made) {
            const Variant v = damage.Make();
            const MemoryBytes bytes(v.text);
            PdfReadStats stats;
            const int count = PageCountOf(bytes, &stats);
            const bool meant = std::find(file.counts.begin(), file.counts.end(), count) != file.counts.end();
            const bool sound = count == -1 || meant || (v.touchedCount && count >= 0);
            // The sections read may exceed the file's "xref" keywords by at most one.
            const bool bounded = bytes.outside() == 0 && stats.bytesRead <= kPdfMaxBytesRead &&
                                 stats.objects <= kPdfMaxObjects && stats.sections <= kPdfMaxSections &&
                                 stats.sections <= XrefKeywords(v.text) + 1;
            if (!sound || !bounded) {
                FAIL_CHECK("variant " << made << ": " << v.told << " gives " << count << " reading "
                                      << stats.bytesRead << " bytes, " << stats.sections << " sections, "
                                      << stats.objects << " objects, " << bytes.outside() << " reads outside");
                // Only the first bad variant of each file is reported; made then stays below
                // kVariants, which skips the check on how many variants were readable.
                break;
            }
            counted += count >= 0 ? 1 : 0;
        }
        // Damage where the reader never looks leaves the count: the variants
        // are not all unreadable.
        if (made == kVariants)
            CHECK(counted > kVariants / 20);
    }
}
